/*
 * Walks the viewer through a fixed chain of screens, several rounds over, and compares the bytes
 * of each redraw with the lower bound for the cells that changed. It also sets the viewer's first
 * screen time and peak memory against those of less. The list of changes, the keys and the steps
 * of every walk share one index, so a change's label, its key and its measurements belong together
 * only while their order is kept.
 */
#include <algorithm>

#include "bench/sections.h"
#include "bench/walk.h"

namespace {
constexpr int SCREEN_QUIET_US = 30000;
constexpr double SCREEN_BYTES_GOAL = 1.3;

struct Change {
  std::string label;
  std::string key;
};

// Every screen change the viewer section measures, with the key that makes it.
std::vector<Change> viewer_changes() {
  // The order is a route, as each key is typed on the screen the one before it left. Two intro
  // steps and 17 letters, each there and back, make 36 changes.
  std::vector<Change> changes = {{"intro 1 → intro 2", "\r"}, {"intro 2 → menu", "\r"}};
  for (char letter = 'A'; letter <= 'Q'; ++letter) {
    changes.push_back({std::string("menu → ") + letter, std::string(1, letter)});
    changes.push_back({std::string(1, letter) + " → menu", "\r"});
  }
  return changes;
}
}  // namespace

void viewer_section(Report& report, const std::string& viewer, const std::string& dir, const std::string& page_file,
                    const Options& options) {
  std::vector<Change> changes = viewer_changes();
  std::vector<std::string> keys;
  for (const Change& c : changes) keys.push_back(c.key);
  Scene ours = scene_for(viewer, "", dir), less = scene_for("/usr/bin/less", page_file, dir);
  // A separate run of each program records its settled first screen, which every walk then waits
  // for as its sign that the start is over.
  Shown ours_first = settled_screen(ours), less_first = settled_screen(less);
  std::vector<Walk> ours_walks, less_walks;
  for (int round = 0; round < options.rounds; ++round) {
    progress("viewer, round " + std::to_string(round + 1));
    ours_walks.push_back(walk(ours, ours_first, keys, SCREEN_QUIET_US));
    // No keys are typed here: only the first screen's time and the peak memory are used.
    less_walks.push_back(walk(less, less_first, {}, SCREEN_QUIET_US));
  }

  Table changes_table;
  changes_table.header = {"screen change", "bytes written", "lower bound", "bytes / bound", "at most 1.3",
                          "bound without blanks ending a row"};
  bool all_met = true;
  double worst = 0;
  for (size_t i = 0; i < changes.size(); ++i) {
    // Each figure gets its own median, so bytes and bound may come from different rounds.
    double bytes = median_of(ours_walks, [&](const Walk& w) { return double(w.steps[i].bytes); });
    double bound = median_of(ours_walks, [&](const Walk& w) { return double(w.steps[i].bound.all); });
    double tight = median_of(ours_walks, [&](const Walk& w) { return double(w.steps[i].bound.up_to_last_glyph); });
    // With a bound of 1000, up to 1300 bytes pass. A bound of 0 means no glyph bytes were needed,
    // so only silence passes.
    bool met = bound > 0 ? bytes <= SCREEN_BYTES_GOAL * bound : bytes == 0;
    all_met = all_met && met;
    // A change with a bound of 0 has no ratio and stays out of `worst`, though it can still fail
    // the goal through all_met.
    if (bound > 0) worst = std::max(worst, bytes / bound);
    changes_table.rows.push_back(
        {changes[i].label, figure(bytes, 0), figure(bound, 0), ratio(bytes, bound), yes_no(met), figure(tight, 0)});
  }

  double ours_ms = median_of(ours_walks, [](const Walk& w) { return w.first_screen_ms; });
  double less_ms = median_of(less_walks, [](const Walk& w) { return w.first_screen_ms; });
  double ours_kb = median_of(ours_walks, [](const Walk& w) { return double(w.peak_kb); });
  double less_kb = median_of(less_walks, [](const Walk& w) { return double(w.peak_kb); });
  Table start_table;
  start_table.header = {"measure", "tiempora", "less on a one-page file", "tiempora / less"};
  start_table.rows = {{"start to first full screen (ms)", figure(ours_ms, 1), figure(less_ms, 1), ratio(ours_ms, less_ms)},
                      {"peak resident memory (kB)", figure(ours_kb, 0), figure(less_kb, 0), ratio(ours_kb, less_kb)}};

  report.text += "## The viewer\n\nEach change is one key (Enter, or the tense's letter) typed once the screen had "
                 "settled; medians of " + std::to_string(options.rounds) + " rounds. The viewer's peak memory covers "
                 "the whole walk through all seventeen form screens.\n\n" +
                 markdown(changes_table) + "\n" + markdown(start_table) + "\n";
  add_goal(report, "viewer bytes within 1.3 × the lower bound on every change", "worst " + figure(worst, 2) + " × bound",
           true, all_met);
  // The comparison is strict, so a tie doesn't meet the goal; the same holds for memory below.
  add_goal(report, "viewer first screen sooner than less's on one page", ratio(ours_ms, less_ms) + " × less", true,
           ours_ms < less_ms);
  add_goal(report, "viewer peak memory below less's on one page", ratio(ours_kb, less_kb) + " × less", true,
           ours_kb < less_kb);
}

