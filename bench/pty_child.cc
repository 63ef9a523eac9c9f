/*
 * Runs a program in a pseudo-terminal, types keys to it, collects its output and ends it.
 * start_in_pty comes first and makes the master non-blocking, which the reading loops depend on:
 * they go on until a read brings nothing. kill_and_collect comes last, reaping the process and
 * closing the master.
 */
#include "bench/pty_child.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace {
// The pointers lead into `strings`, which must outlive the result unchanged. execve needs the
// closing null.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

// Waits up to `timeout` for output; false on timeout, hang-up or error.
bool wait_readable(int fd, const timespec& timeout) {
  // ppoll takes a timespec, so quiet times below a millisecond are possible. Output still pending
  // at a hang-up counts as readable.
  pollfd p{fd, POLLIN, 0};
  int n = ppoll(&p, 1, &timeout, nullptr);
  return n > 0 && (p.revents & POLLIN);
}

// 1,500,000 µs become 1 s and 500,000,000 ns.
timespec from_us(long us) { return timespec{us / 1000000, (us % 1000000) * 1000}; }

// Reads what is ready; the byte count, 0 when nothing is.
size_t read_ready(int fd, std::string* out) {
  char buf[65536];
  ssize_t n = read(fd, buf, sizeof buf);
  // Nothing ready, the end of the program and an error all give 0 here.
  if (n <= 0) return 0;
  if (out) out->append(buf, static_cast<size_t>(n));
  return static_cast<size_t>(n);
}

// Writes `bytes` to the program, reading its output meanwhile so that neither side stops; how much it read.
size_t write_draining(PtyChild& child, const std::string& bytes, std::string* out) {
  size_t sent = 0, received = 0;
  while (sent < bytes.size()) {
    // Waits for both directions: a program blocked on a full terminal would read no more keys
    // until its output is drained.
    pollfd p{child.master, POLLIN | POLLOUT, 0};
    if (poll(&p, 1, 5000) <= 0) throw std::runtime_error("the program stopped reading keys");
    if (p.revents & POLLIN) received += read_ready(child.master, out);
    if (p.revents & POLLOUT) {
      ssize_t n = write(child.master, bytes.data() + sent, bytes.size() - sent);
      // A write may take only part of the keys; the loop sends the rest.
      if (n > 0) sent += static_cast<size_t>(n);
      else if (errno != EAGAIN && errno != EINTR) throw std::runtime_error("write to the terminal failed");
    }
    // A hang-up counts only once no output is left to read.
    if ((p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN))
      throw std::runtime_error("the program ended while keys were being sent");
  }
  return received;
}
}  // namespace

PtyChild start_in_pty(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& dir, int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  // Built before the fork, so that the child has little to do but start the program.
  std::vector<char*> args = c_strings(argv), envp = c_strings(env);
  PtyChild child;
  // Taken before the fork, so times measured from it include starting the process.
  child.started = std::chrono::steady_clock::now();
  child.pid = forkpty(&child.master, nullptr, nullptr, &size);
  if (child.pid < 0) throw std::runtime_error("forkpty failed");
  if (child.pid == 0) {
    // Leaves the program only its terminal, on descriptors 0 to 2.
    close_range(3, ~0U, 0);
    if (chdir(dir.c_str()) == 0) execve(args[0], args.data(), envp.data());
    // Reached only when chdir or execve failed; _exit skips the exit handlers and buffers copied
    // from the parent.
    _exit(127);
  }
  fcntl(child.master, F_SETFL, fcntl(child.master, F_GETFL) | O_NONBLOCK);
  return child;
}

bool read_output(PtyChild& child, std::string& out, int timeout_ms) {
  if (!wait_readable(child.master, from_us(timeout_ms * 1000L))) return false;
  size_t n = read_ready(child.master, &out);
  // Takes whatever else is ready, without waiting.
  while (read_ready(child.master, &out) > 0) {
  }
  return n > 0;
}

size_t read_until_quiet(PtyChild& child, std::string& out, int first_ms, int quiet_us) {
  size_t before = out.size();
  if (!read_output(child, out, first_ms)) return 0;
  // Each read restarts the quiet time: with 3,000 µs, bursts 2 ms apart are joined and a gap of 4
  // ms ends the reading.
  while (wait_readable(child.master, from_us(quiet_us)) && read_ready(child.master, &out) > 0) {
  }
  return out.size() - before;
}

void write_keys(PtyChild& child, const std::string& bytes, std::string& out) {
  write_draining(child, bytes, &out);
}

size_t write_keys_discarding(PtyChild& child, const std::string& bytes) {
  return write_draining(child, bytes, nullptr);
}

namespace {
// A "Name:  N kB" line of /proc/PID/status, or -1.
long status_kb(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + name.size());
  return -1;
}
}  // namespace

long resident_kb(pid_t pid) { return status_kb(pid, "VmRSS:"); }

bool holds_open(pid_t pid, const std::string& path) {
  std::string fd_dir = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = opendir(fd_dir.c_str());
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    char target[PATH_MAX];
    ssize_t n = readlink((fd_dir + "/" + entry->d_name).c_str(), target, sizeof target - 1);
    // The link's target must equal `path` exactly, so a relative path does not match. readlink
    // adds no closing null, hence the length.
    if (n > 0 && path == std::string(target, static_cast<size_t>(n))) found = true;
  }
  closedir(dir);
  return found;
}

ChildUsage kill_and_collect(PtyChild& child) {
  // The program's own peak: ru_maxrss would also count the pages the forked
  // child shared with this process before it ran the program.
  long peak_kb = status_kb(child.pid, "VmHWM:");
  // The peak has to be read before this, since a dead process no longer lists its memory.
  kill(child.pid, SIGKILL);
  int status = 0;
  rusage usage{};
  // Reaps the child and fetches its CPU time, trying again when a signal interrupts the wait.
  while (wait4(child.pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  close(child.master);
  child.master = -1;
  ChildUsage result;
  result.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  result.max_rss_kb = peak_kb >= 0 ? peak_kb : usage.ru_maxrss;
  return result;
}
