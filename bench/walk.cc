/*
 * Runs a program in a pseudo-terminal and decodes its output into a screen that can be compared.
 * settled_screen learns what the first screen looks like by waiting for silence; walk takes that
 * as its target, which lets it time the start without counting the silence. It then types the keys
 * one by one, recording the bytes of each redraw and the glyph bytes that had to change.
 */
#include "bench/walk.h"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <stdexcept>

#include "bench/pty_child.h"

namespace {
constexpr int START_TIMEOUT_MS = 10000;
constexpr int SETTLE_QUIET_US = 400000;
constexpr int KEY_RESPONSE_TIMEOUT_MS = 2000;

// The milliseconds since `start`.
double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Feeds output to the terminal until it shows `target`; the time since start.
double await_shown(PtyChild& child, DecodingTerminal& terminal, const Shown& target) {
  std::string out;
  // The terminal keeps its state between pieces, so a screen may arrive in many reads. The ten
  // seconds limit each wait for output, not the whole start.
  while (shown(terminal) != target) {
    out.clear();
    if (!read_output(child, out, START_TIMEOUT_MS)) {
      // Killed here because walk calls this before its own try block begins.
      kill_and_collect(child);
      throw std::runtime_error("the first screen never appeared");
    }
    feed(terminal, out);
  }
  return ms_since(child.started);
}
}  // namespace

bool executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

Scene scene_for(const std::string& program, const std::string& arg, const std::string& dir) {
  Scene scene;
  scene.argv = {program};
  if (!arg.empty()) scene.argv.push_back(arg);
  scene.dir = dir;
  // The program gets this environment and nothing else, so the results don't hang on the caller's
  // settings. LESSHISTFILE=- keeps less from using a history file.
  scene.env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin", "HOME=" + dir, "LESSHISTFILE=-"};
  return scene;
}

void progress(const std::string& text) { std::cerr << "bench: " << text << std::endl; }

std::string settled_output(const Scene& scene) {
  PtyChild child = start_in_pty(scene.argv, scene.env, scene.dir, BENCH_ROWS, BENCH_COLS);
  std::string out;
  read_until_quiet(child, out, START_TIMEOUT_MS, SETTLE_QUIET_US);
  kill_and_collect(child);
  if (out.empty()) throw std::runtime_error(scene.argv[0] + " drew nothing");
  return out;
}

Shown settled_screen(const Scene& scene) {
  DecodingTerminal terminal(BENCH_ROWS, BENCH_COLS);
  feed(terminal, settled_output(scene));
  return shown(terminal);
}

Walk walk(const Scene& scene, const Shown& first_screen, const std::vector<std::string>& keys, int quiet_us) {
  PtyChild child = start_in_pty(scene.argv, scene.env, scene.dir, BENCH_ROWS, BENCH_COLS);
  DecodingTerminal terminal(BENCH_ROWS, BENCH_COLS);
  Walk result;
  result.first_screen_ms = await_shown(child, terminal, first_screen);
  Shown before = first_screen;
  std::string out;
  try {
    for (const std::string& key : keys) {
      out.clear();
      // Output may already arrive while the key is being written, so it goes into the same string
      // and is counted with the redraw.
      write_keys(child, key, out);
      read_until_quiet(child, out, KEY_RESPONSE_TIMEOUT_MS, quiet_us);
      if (out.empty()) ++result.silent_steps;
      feed(terminal, out);
      Shown after = shown(terminal);
      // A silent key still adds a step, of 0 bytes, which keeps steps[i] in line with keys[i].
      result.steps.push_back({out.size(), changed_glyph_bytes(before, after, BENCH_COLS)});
      before = std::move(after);
    }
  } catch (...) {
    kill_and_collect(child);
    throw;
  }
  // The usage is known only once the program has ended, so peak memory and CPU time cover the
  // whole run.
  ChildUsage usage = kill_and_collect(child);
  result.cpu_seconds = usage.cpu_seconds;
  result.peak_kb = usage.max_rss_kb;
  return result;
}
