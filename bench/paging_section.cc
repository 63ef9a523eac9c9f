/*
 * Pages several programs through the same text file and reports how the first of them compares
 * with the rest. run_paging gathers each program's walks, paging_figures reduces them to medians
 * per page, and paging_section turns those into a table and goals. The lists of peers, first
 * pages, walks and figures share one index, so a program that cannot run keeps its place with no
 * walks and figures of -1.
 */
#include "bench/sections.h"
#include "bench/walk.h"

namespace {
constexpr int PAGE_QUIET_US = 3000;
constexpr double PAGE_BYTES_GOAL = 1.0;
constexpr double FLOOR_GOAL = 1.5;  // CPU per page and first page, against the floor's

// The bytes written over every step of the walk.
size_t total_bytes(const Walk& w) {
  size_t sum = 0;
  for (const Step& s : w.steps) sum += s.bytes;
  return sum;
}

// The lower bound `bound` summed over every step of the walk.
size_t total_bound(const Walk& w, size_t GlyphBytes::*bound) {
  // The member pointer lets one loop sum either of the two bounds.
  size_t sum = 0;
  for (const Step& s : w.steps) sum += s.bound.*bound;
  return sum;
}

// The figures of one program's paging runs, as medians.
struct PagingFigures {
  // -1 means not measured; the goals test for it with >= 0.
  double cpu_us = -1, bytes = -1, bound = -1, tight_bound = -1, first_ms = -1, peak_kb = -1;
  int silent = 0;
};

// The medians, by page, of one program's rounds.
PagingFigures paging_figures(const std::vector<Walk>& walks, int pages) {
  PagingFigures f;
  // Without walks the figures stay at -1, and median_of is not asked for the median of nothing.
  if (walks.empty()) return f;
  // The CPU time of the whole walk is spread over its pages: 0.05 s over 100 pages gives 500 µs a
  // page.
  f.cpu_us = median_of(walks, [&](const Walk& w) { return w.cpu_seconds * 1e6 / pages; });
  f.bytes = median_of(walks, [&](const Walk& w) { return double(total_bytes(w)) / pages; });
  f.bound = median_of(walks, [&](const Walk& w) { return double(total_bound(w, &GlyphBytes::all)) / pages; });
  f.tight_bound =
      median_of(walks, [&](const Walk& w) { return double(total_bound(w, &GlyphBytes::up_to_last_glyph)) / pages; });
  f.first_ms = median_of(walks, [](const Walk& w) { return w.first_screen_ms; });
  f.peak_kb = median_of(walks, [](const Walk& w) { return double(w.peak_kb); });
  // This is a sum over the rounds, not a median: 2 silent keys in each of 5 rounds give 10.
  for (const Walk& w : walks) f.silent += w.silent_steps;
  return f;
}

// Each program's rounds of paging through `file`, the programs taking turns.
std::vector<std::vector<Walk>> run_paging(const std::vector<Peer>& peers, const std::string& dir,
                                          const std::string& file, const Options& options) {
  // Each program's first page is settled once, before the timed rounds, and every walk of that
  // program starts from it. An empty one marks a program that is not executable.
  std::vector<Shown> first_pages;
  for (const Peer& p : peers)
    first_pages.push_back(executable(p.path) ? settled_screen(scene_for(p.path, file, dir)) : Shown{});
  std::vector<std::string> keys(static_cast<size_t>(options.pages), " ");
  std::vector<std::vector<Walk>> walks(peers.size());
  // The rounds are the outer loop, so that a slow change in the machine's load falls on all the
  // programs and not on one alone.
  for (int round = 0; round < options.rounds; ++round)
    for (size_t i = 0; i < peers.size(); ++i) {
      // Skipping leaves walks[i] empty but in place, so later programs keep their index.
      if (first_pages[i].empty()) continue;
      progress("paging, round " + std::to_string(round + 1) + ", " + peers[i].name);
      walks[i].push_back(walk(scene_for(peers[i].path, file, dir), first_pages[i], keys, PAGE_QUIET_US));
    }
  return walks;
}
}  // namespace

void paging_section(Report& report, const std::vector<Peer>& peers, const std::string& dir, const std::string& file,
                    const Options& options) {
  std::vector<std::vector<Walk>> walks = run_paging(peers, dir, file, options);
  std::vector<PagingFigures> f;
  for (const auto& w : walks) f.push_back(paging_figures(w, options.pages));
  // A name that is not among the peers gives figures of -1, which leaves its goals unmeasured.
  auto figures_of = [&](const std::string& name) {
    for (size_t i = 0; i < peers.size(); ++i)
      if (peers[i].name == name) return f[i];
    return PagingFigures{};
  };
  // The first peer is the one being judged, so `peers` must not be empty and its order matters.
  const PagingFigures ours = f[0], less = figures_of("less"), least = figures_of("floor");
  Table table;
  table.header = {"measure"};
  for (const Peer& p : peers) table.header.push_back(p.name);
  // The ratio columns start at 1, since the first program is not compared with itself.
  for (size_t i = 1; i < peers.size(); ++i) table.header.push_back(peers[0].name + " / " + peers[i].name);
  // Builds one table row in the header's order: the measure, a figure for each program, then the
  // ratios. Four peers give 1 + 4 + 3 = 8 cells. A column added to the header needs its cell here
  // too.
  auto row = [&](const std::string& measure, double PagingFigures::*field, int decimals) {
    std::vector<std::string> cells = {measure};
    for (const PagingFigures& p : f) cells.push_back(figure(p.*field, decimals));
    for (size_t i = 1; i < f.size(); ++i) cells.push_back(ratio(ours.*field, f[i].*field));
    table.rows.push_back(cells);
  };
  row("CPU per page (µs, user + sys)", &PagingFigures::cpu_us, 1);
  row("bytes written per page", &PagingFigures::bytes, 0);
  row("lower bound: glyph bytes of the changed cells per page", &PagingFigures::bound, 0);
  row("the same without the blanks that end a row", &PagingFigures::tight_bound, 0);
  row("start to first full page (ms)", &PagingFigures::first_ms, 1);
  row("peak resident memory (kB)", &PagingFigures::peak_kb, 0);

  report.text += "## Paging a " + std::to_string(TEXT_BYTES >> 20) + " MB text file\n\n" +
                 std::to_string(options.pages) + " pages turned by Space, each after the page was drawn; medians of " +
                 std::to_string(options.rounds) + " rounds.\n\n" + markdown(table) + "\n";
  for (size_t i = 0; i < peers.size(); ++i)
    if (f[i].silent) report.text += peers[i].name + ": " + std::to_string(f[i].silent) + " keys drew nothing.\n\n";

  // paging_figures fills its medians together or not at all, so the CPU figure alone tells whether
  // a program ran. The flag matters because an unmeasured -1 would compare as below any real
  // figure.
  bool measured = ours.cpu_us >= 0 && less.cpu_us >= 0;
  add_goal(report, "pager CPU per page below less's", ratio(ours.cpu_us, less.cpu_us) + " × less", measured,
           ours.cpu_us < less.cpu_us);
  add_goal(report, "pager bytes per page below less's", ratio(ours.bytes, less.bytes) + " × less", measured,
           ours.bytes < less.bytes);
  // This goal uses the bound that counts changed blanks, not the tighter one: 1,500 bytes against
  // a bound of 1,600 meet it.
  add_goal(report, "pager bytes per page within its lower bound", ratio(ours.bytes, ours.bound) + " × bound",
           measured, ours.bytes <= PAGE_BYTES_GOAL * ours.bound);
  add_goal(report, "pager first page sooner than less's", ratio(ours.first_ms, less.first_ms) + " × less", measured,
           ours.first_ms < less.first_ms);
  // The floor has its own flag, so its goals can be judged even when less is not installed.
  bool floor_measured = ours.cpu_us >= 0 && least.cpu_us >= 0;
  add_goal(report, "pager CPU per page within 1.5 × the floor's", ratio(ours.cpu_us, least.cpu_us) + " × floor",
           floor_measured, ours.cpu_us <= FLOOR_GOAL * least.cpu_us);
  add_goal(report, "pager first page within 1.5 × the floor's", ratio(ours.first_ms, least.first_ms) + " × floor",
           floor_measured, ours.first_ms <= FLOOR_GOAL * least.first_ms);
  add_goal(report, "pager peak memory below less's", ratio(ours.peak_kb, less.peak_kb) + " × less", measured,
           ours.peak_kb < less.peak_kb);
}

