// One measured run: a program is started in a pseudo-terminal, its first full
// screen awaited, then keys are typed one at a time, each after the screen
// has settled, and the bytes each key's redraw took are counted.
#pragma once

#include <string>
#include <vector>

#include "bench/decoded_screen.h"
#include "bench/report.h"

constexpr int BENCH_ROWS = 25;
constexpr int BENCH_COLS = 80;
constexpr int TEXT_ROWS_PER_PAGE = BENCH_ROWS - 1;  // a pager's page, the prompt below

struct Scene {
  std::vector<std::string> argv;  // program path first
  std::string dir;                // its current directory
  std::vector<std::string> env;
};

struct Step {
  size_t bytes;       // written to the terminal after the key
  GlyphBytes bound;   // the glyph bytes of the cells that changed
};

struct Walk {
  double first_screen_ms = 0;  // from start until the first full screen is shown
  double cpu_seconds = 0;      // user + sys over the whole run
  long peak_kb = 0;            // VmHWM just before it was killed
  std::vector<Step> steps;
  int silent_steps = 0;  // keys after which nothing was drawn
};

// Whether `path` is a file this process may run.
bool executable(const std::string& path);

// `program` with at most one argument, run in `dir` with a plain environment:
// the terminal type, a UTF-8 locale, and a home of its own.
Scene scene_for(const std::string& program, const std::string& arg, const std::string& dir);

// What a program writes from its start until it has drawn everything.
std::string settled_output(const Scene& scene);
// The screen a program shows once it has drawn everything after starting.
Shown settled_screen(const Scene& scene);

// Runs `scene` until `first_screen` is shown, then types each of `keys`,
// waiting after each until nothing has been drawn for `quiet_us`.
Walk walk(const Scene& scene, const Shown& first_screen, const std::vector<std::string>& keys, int quiet_us);

// The median over runs of one figure of each.
template <typename F>
double median_of(const std::vector<Walk>& walks, F value) {
  std::vector<double> values;
  for (const Walk& w : walks) values.push_back(value(w));
  return median(values);
}

// A line on standard error, so a long run shows where it is.
void progress(const std::string& text);
