// One measured run: a program is started in a pseudo-terminal, its first full
// screen awaited, then keys are typed one at a time, each after the screen
// has settled, and the bytes each key's redraw took are counted.
#pragma once

#include <string>
#include <vector>

#include "bench/decoded_screen.h"

constexpr int BENCH_ROWS = 25;
constexpr int BENCH_COLS = 80;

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
  long peak_kb = 0;            // ru_maxrss
  std::vector<Step> steps;
  int silent_steps = 0;  // keys after which nothing was drawn
};

// The screen a program shows once it has drawn everything after starting.
Shown settled_screen(const Scene& scene);

// Runs `scene` until `first_screen` is shown, then types each of `keys`,
// waiting after each until nothing has been drawn for `quiet_us`.
Walk walk(const Scene& scene, const Shown& first_screen, const std::vector<std::string>& keys, int quiet_us);
