// What the viewer's tests share beyond the viewer's model: the viewer's main
// run headless with the hand-off's exec stood in for, and the screen it shows.
#pragma once

#include <string>
#include <vector>

#include "tests/model/menu_program.h"
#include "tests/model/viewer_screens.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

// The argument vectors of the exec calls made while a viewer run was
// recorded, in order.
struct HandOffs {
  std::vector<MenuArgs> vectors;
  bool replaced = false;  // the last exec "worked": the program ended there
};

// Runs the viewer's main headless with `keys` typed, until it ends, hands
// off successfully (Exec::replaces) or waits for a key the script lacks.
// `status` is main's result when it returned, -1 otherwise.
HandOffs run_viewer(const std::string& keys, Exec exec, int* status = nullptr);
// The same with a key without a character code (0, then `scan`) typed after
// `before` and followed by `after`.
HandOffs run_viewer_extended(const std::string& before, int scan, const std::string& after, Exec exec);

// The headless console's screen, as a grid to compare with the model's.
ScreenGrid current_grid();
