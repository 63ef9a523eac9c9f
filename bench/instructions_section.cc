// Instructions a page: the pager and the floor under valgrind's callgrind,
// in the same pseudo-terminal, over a short and a long run of pages; the
// difference per page leaves out the start and the end. Counted
// instructions are the same on every run, where CPU time on a shared
// machine is not.
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/pty_child.h"
#include "bench/sections.h"
#include "bench/walk.h"

namespace {
constexpr const char* VALGRIND = "/usr/bin/valgrind";
constexpr int SHORT_RUN = 100, LONG_RUN = 1100;
constexpr double GOAL = 120'000;
constexpr int END_TIMEOUT_MS = 60'000;

// The "summary:" line of a callgrind output file: the instructions counted; -1 without one.
double counted_instructions(const std::string& path) {
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);)
    if (line.rfind("summary: ", 0) == 0) return std::stod(line.substr(9));
  return -1;
}

// `program` on `file` under callgrind, `pages` pages turned (the keys typed
// at once, the program drawing each page in turn) and then Escape.
double instructions_for(const std::string& program, const std::string& file, const std::string& dir, int pages) {
  std::string out = dir + "/callgrind.out";
  std::filesystem::remove(out);
  Scene scene = scene_for(program, file, dir);
  scene.argv.insert(scene.argv.begin(), {VALGRIND, "--tool=callgrind", "--callgrind-out-file=" + out});
  PtyChild child = start_in_pty(scene.argv, scene.env, scene.dir, BENCH_ROWS, BENCH_COLS);
  std::string shown;
  read_output(child, shown, END_TIMEOUT_MS);  // the first page: the terminal is set up
  write_keys_discarding(child, std::string(static_cast<size_t>(pages), ' '));
  write_keys_discarding(child, "\x1b");
  while (read_output(child, shown, END_TIMEOUT_MS)) shown.clear();  // until it has ended
  int status = 0;
  waitpid(child.pid, &status, 0);
  close(child.master);
  double counted = counted_instructions(out);
  std::filesystem::remove(out);
  return counted;
}

double per_page(const std::string& program, const std::string& file, const std::string& dir) {
  double short_run = instructions_for(program, file, dir, SHORT_RUN);
  double long_run = instructions_for(program, file, dir, LONG_RUN);
  return short_run < 0 || long_run < 0 ? -1 : (long_run - short_run) / (LONG_RUN - SHORT_RUN);
}
}  // namespace

void instructions_section(Report& report, const std::string& pager, const std::string& floor, const std::string& dir,
                          const std::vector<TextFile>& files) {
  report.text += "## Instructions a page\n\n";
  if (!executable(VALGRIND)) {
    report.text += "Not run: valgrind is not installed (`sh tools/deps.sh valgrind`).\n\n";
    return;
  }
  Table table;
  table.header = {"text", "pager", "floor", "pager / floor"};
  for (const TextFile& text : files) {
    progress("instructions a page, " + text.name);
    double ours = per_page(pager, text.path, dir), least = per_page(floor, text.path, dir);
    table.rows.push_back({text.name, figure(ours, 0), figure(least, 0), ratio(ours, least)});
    add_goal(report, "pager at most 120,000 instructions a page, " + text.name, figure(ours, 0), ours >= 0,
             ours >= 0 && ours <= GOAL);
  }
  report.text += "valgrind's callgrind, user space only: (the instructions of " + std::to_string(LONG_RUN) +
                 " pages − those of " + std::to_string(SHORT_RUN) + ") / " + std::to_string(LONG_RUN - SHORT_RUN) +
                 ", the keys typed at once and each page drawn in turn, in the same pseudo-terminal.\n\n" +
                 markdown(table) + "\n";
}
