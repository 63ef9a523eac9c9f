// Bytes with the PC's own RGB colours against palette colours: the same
// walks through the pager's pages and the viewer's screens, once on a
// terminal that says it takes 24-bit colour (COLORTERM=truecolor) and once
// without.
#include "bench/sections.h"
#include "bench/walk.h"

namespace {
constexpr int PAGE_QUIET_US = 3000;
constexpr int SCREEN_QUIET_US = 30000;
constexpr double RGB_BYTES_GOAL = 1.1;  // × the palette's
constexpr int VIEWER_ROUNDS = 1;       // its bytes are the same every run

size_t walk_bytes(const Walk& w) {
  size_t sum = 0;
  for (const Step& s : w.steps) sum += s.bytes;
  return sum;
}

Scene with_rgb(Scene scene) {
  scene.env.push_back("COLORTERM=truecolor");
  return scene;
}

// The median bytes per key of `rounds` walks typing `keys`.
double bytes_per_key(const Scene& scene, const std::vector<std::string>& keys, int quiet_us, int rounds) {
  Shown first = settled_screen(scene);
  std::vector<Walk> walks;
  for (int round = 0; round < rounds; ++round) walks.push_back(walk(scene, first, keys, quiet_us));
  return median_of(walks, [&](const Walk& w) { return double(walk_bytes(w)) / double(keys.size()); });
}

// The viewer's keys: to the menu, then every form screen and back.
std::vector<std::string> viewer_keys() {
  std::vector<std::string> keys = {"\r", "\r"};
  for (char letter = 'A'; letter <= 'Q'; ++letter) {
    keys.push_back(std::string(1, letter));
    keys.push_back("\r");
  }
  return keys;
}
}  // namespace

void colour_section(Report& report, const std::string& pager, const std::string& viewer, const std::string& dir,
                    const std::string& file, const Options& options) {
  struct Measured {
    std::string what;
    double palette, rgb;
    bool judged = true;  // a goal: the pages and the screen changes, not the first screens
  };
  std::vector<Measured> rows;
  std::vector<std::string> pages(static_cast<size_t>(options.pages), " ");
  if (executable(pager)) {
    progress("colours, the pager");
    Scene scene = scene_for(pager, file, dir);
    rows.push_back({"pager, bytes of the first page", double(settled_output(scene).size()),
                    double(settled_output(with_rgb(scene)).size()), false});
    rows.push_back({"pager, bytes per page", bytes_per_key(scene, pages, PAGE_QUIET_US, options.rounds),
                    bytes_per_key(with_rgb(scene), pages, PAGE_QUIET_US, options.rounds)});
  }
  if (executable(viewer)) {
    progress("colours, the viewer");
    Scene scene = scene_for(viewer, "", dir);
    std::vector<std::string> keys = viewer_keys();
    rows.push_back({"viewer, bytes of the first screen", double(settled_output(scene).size()),
                    double(settled_output(with_rgb(scene)).size()), false});
    rows.push_back({"viewer, bytes per screen change", bytes_per_key(scene, keys, SCREEN_QUIET_US, VIEWER_ROUNDS),
                    bytes_per_key(with_rgb(scene), keys, SCREEN_QUIET_US, VIEWER_ROUNDS)});
  }
  Table table;
  table.header = {"measure", "palette colours", "RGB colours (COLORTERM=truecolor)", "RGB / palette"};
  for (const Measured& m : rows) table.rows.push_back({m.what, figure(m.palette, 0), figure(m.rgb, 0), ratio(m.rgb, m.palette)});
  report.text += "## Colours: palette and RGB\n\nThe pager's " + std::to_string(options.pages) +
                 " pages (medians of " + std::to_string(options.rounds) +
                 " rounds) and the viewer's walk through every form screen, on xterm-256color with and without "
                 "COLORTERM=truecolor. A colour change in RGB is a longer sequence (up to 19 bytes for one colour, "
                 "31 for both, against 5 to 10), and colours are sent only on change: the first screens pay for "
                 "them, the pages and screen changes after them hardly ever change colour.\n\n" + markdown(table) + "\n";
  for (const Measured& m : rows)
    if (m.judged)
      add_goal(report, m.what + " with RGB colours within 1.1 × palette", ratio(m.rgb, m.palette) + " × palette", true,
             m.rgb <= RGB_BYTES_GOAL * m.palette);
}
