// A program running in a pseudo-terminal, as the benchmark drives it: its
// output is collected as raw bytes, its keys are written to the terminal, and
// its resource use is read from /proc while it runs and from wait4 at the end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

struct PtyChild {
  pid_t pid = -1;
  int master = -1;
  std::chrono::steady_clock::time_point started;
};

struct ChildUsage {
  double cpu_seconds = 0;  // user + sys
  long max_rss_kb = 0;
};

// Starts argv[0] in `dir` with exactly `env`, on a terminal of rows × cols.
PtyChild start_in_pty(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& dir, int rows, int cols);

// Reads what the program has written, waiting at most `timeout_ms` for the
// first byte. Appends to `out`; false when nothing came (or the program ended).
bool read_output(PtyChild& child, std::string& out, int timeout_ms);

// After a key: waits up to `first_ms` for output to begin, then reads until
// nothing more has come for `quiet_us` microseconds. Returns the byte count.
size_t read_until_quiet(PtyChild& child, std::string& out, int first_ms, int quiet_us);

// Writes all of `bytes`, draining the program's output into `out` meanwhile so
// neither side blocks.
void write_keys(PtyChild& child, const std::string& bytes, std::string& out);
// The same, but throws the output away as it comes; returns how many bytes came.
size_t write_keys_discarding(PtyChild& child, const std::string& bytes);

// VmRSS of the running program in kB, or -1.
long resident_kb(pid_t pid);
// True while the program holds `path` open.
bool holds_open(pid_t pid, const std::string& path);

// Kills the program (it is being measured, not tested: no exit path counts)
// and collects its usage.
ChildUsage kill_and_collect(PtyChild& child);
