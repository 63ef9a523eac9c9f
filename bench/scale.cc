/*
 * Measures a pager's resident memory over a whole file: page_to_end starts it, notes the memory
 * once the first page is quiet, sends a space for each page in one go, and waits for the file to
 * be closed before noting the memory again. Output is dropped as it comes, so it doesn't pile up
 * here.
 */
#include "bench/scale.h"

#include <chrono>
#include <stdexcept>

#include "bench/pty_child.h"

namespace {
constexpr int FIRST_PAGE_TIMEOUT_MS = 10000;
constexpr int FIRST_PAGE_QUIET_US = 300000;
constexpr int END_QUIET_MS = 3000;
constexpr int END_SETTLE_US = 200000;

// Drains output until the program lets go of `file` or has been quiet for a while.
bool await_file_closed(PtyChild& child, const std::string& file) {
  // Each piece of output restarts the three seconds, so slow paging is no reason to give up; only
  // silence is.
  auto last_output = std::chrono::steady_clock::now();
  std::string out;
  while (holds_open(child.pid, file)) {
    out.clear();
    if (read_output(child, out, 50)) last_output = std::chrono::steady_clock::now();
    else if (std::chrono::steady_clock::now() - last_output > std::chrono::milliseconds(END_QUIET_MS)) return false;
  }
  return true;
}
}  // namespace

ScaleRun page_to_end(const Scene& scene, const std::string& file, uint64_t pages) {
  auto start = std::chrono::steady_clock::now();
  PtyChild child = start_in_pty(scene.argv, scene.env, scene.dir, BENCH_ROWS, BENCH_COLS);
  ScaleRun run;
  run.pages = pages;
  std::string out;
  try {
    read_until_quiet(child, out, FIRST_PAGE_TIMEOUT_MS, FIRST_PAGE_QUIET_US);
    run.start_kb = resident_kb(child.pid);
    write_keys_discarding(child, std::string(pages, ' '));
    run.reached_end = await_file_closed(child, file);
    out.clear();
    read_until_quiet(child, out, 0, END_SETTLE_US);
    run.end_kb = resident_kb(child.pid);
  } catch (const std::exception& e) {
    run.failure = e.what();
  }
  // Stands after the catch so that a run that broke off has its program killed as well.
  kill_and_collect(child);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}
