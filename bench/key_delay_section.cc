// How long a key takes to reach the program: the time from writing its bytes
// to the terminal until the program answers with output (or ends). An arrow
// key is a whole sequence and needs no wait; a lone Escape is only known once
// nothing follows it.
#include <poll.h>

#include <chrono>
#include <stdexcept>
#include <unistd.h>

#include "bench/pty_child.h"
#include "bench/sections.h"
#include "bench/walk.h"

namespace {
constexpr const char* ARROW_UP = "\x1b[A";
constexpr const char* ESCAPE = "\x1b";
constexpr int ARROWS_PER_ROUND = 50;
constexpr int ESCAPES_PER_ROUND = 4;
constexpr int ANSWER_TIMEOUT_MS = 2000;
constexpr int QUIET_US = 3000;
constexpr double ARROW_GOAL_MS = 2, ESCAPE_GOAL_MS = 30;

// Writes `key` and waits for the first byte of the answer, or the end of the
// program; the milliseconds that took.
double answer_ms(PtyChild& child, const std::string& key) {
  auto sent = std::chrono::steady_clock::now();
  if (write(child.master, key.data(), key.size()) != static_cast<ssize_t>(key.size()))
    throw std::runtime_error("the key could not be written");
  pollfd p{child.master, POLLIN, 0};
  if (poll(&p, 1, ANSWER_TIMEOUT_MS) <= 0) throw std::runtime_error("the program did not answer a key");
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
}

// What the program writes until it has been quiet a while.
std::string output_until_quiet(PtyChild& child) {
  std::string out;
  read_until_quiet(child, out, ANSWER_TIMEOUT_MS, QUIET_US);
  return out;
}

// Arrow keys turning pages, one at a time once the page is drawn.
void time_arrows(const Scene& scene, std::vector<double>& times) {
  PtyChild child = start_in_pty(scene.argv, scene.env, scene.dir, BENCH_ROWS, BENCH_COLS);
  try {
    output_until_quiet(child);
    for (int i = 0; i < ARROWS_PER_ROUND; ++i) {
      times.push_back(answer_ms(child, ARROW_UP));
      output_until_quiet(child);
    }
  } catch (...) {
    kill_and_collect(child);
    throw;
  }
  kill_and_collect(child);
}

// A lone Escape at the first page, which ends the pager.
void time_escape(const Scene& scene, std::vector<double>& times) {
  PtyChild child = start_in_pty(scene.argv, scene.env, scene.dir, BENCH_ROWS, BENCH_COLS);
  try {
    output_until_quiet(child);
    times.push_back(answer_ms(child, ESCAPE));
  } catch (...) {
    kill_and_collect(child);
    throw;
  }
  kill_and_collect(child);
}

// The longest of `times`, as the table shows it.
std::string worst(const std::vector<double>& times) {
  double most = 0;
  for (double t : times) most = std::max(most, t);
  return figure(most, 2);
}
}  // namespace

void key_delay_section(Report& report, const std::string& pager, const std::string& dir, const std::string& file,
                       const Options& options) {
  Scene scene = scene_for(pager, file, dir);
  std::vector<double> arrows, escapes;
  for (int round = 0; round < options.rounds; ++round) {
    progress("key delay, round " + std::to_string(round + 1));
    time_arrows(scene, arrows);
    for (int i = 0; i < ESCAPES_PER_ROUND; ++i) time_escape(scene, escapes);
  }
  double arrow_ms = median(arrows), escape_ms = median(escapes);
  Table table;
  table.header = {"key", "times", "median (ms)", "worst (ms)", "goal (ms)"};
  table.rows = {{"arrow up (ESC [ A)", std::to_string(arrows.size()), figure(arrow_ms, 2), worst(arrows),
                 figure(ARROW_GOAL_MS, 0)},
                {"a lone Escape", std::to_string(escapes.size()), figure(escape_ms, 2), worst(escapes),
                 figure(ESCAPE_GOAL_MS, 0)}};
  report.text += "## Keys reaching the pager\n\nFrom writing the key's bytes to the terminal to the first byte of "
                 "the pager's answer: the next page for the arrow key, typed once the page was drawn; the hand-off "
                 "for Escape at the first page, which the pager tells from the start of a longer sequence only "
                 "when nothing follows it.\n\n" +
                 markdown(table) + "\n";
  add_goal(report, "an arrow key reaches the pager within 2 ms", figure(arrow_ms, 2) + " ms", true,
           arrow_ms <= ARROW_GOAL_MS);
  add_goal(report, "a lone Escape reaches the pager within 30 ms", figure(escape_ms, 2) + " ms", true,
           escape_ms <= ESCAPE_GOAL_MS);
}
