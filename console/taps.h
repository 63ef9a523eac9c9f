// Where a tap (or a mouse click) on the screen lands and which key it gives.
// Each screen of a program declares its table as it is drawn; a backend that
// has a pointer asks which key a tap on a cell stands for. The programs name
// keys only, never how a tap arrives.
#pragma once

#include <span>

#include "console/console.h"

// A rectangle of cells, 1-based and inclusive, and the key a tap in it gives:
// a character code, or 0 (KEY_CODE_EXTENDED) with a scan code.
struct TapRegion {
  int left, top, right, bottom;
  int code;
  int scan;
};

// A screen where a tap anywhere is Enter.
inline constexpr TapRegion TAPS_ENTER_ANYWHERE[] = {{1, 1, SCREEN_COLS, MAX_TEXT_ROWS, KEY_CODE_ENTER, 0}};

// Makes `regions` the current screen's table (the first region holding a
// cell wins); the table must outlive the screen, as a file-level one does.
void set_tap_regions(std::span<const TapRegion> regions);
// The region a tap on the cell at (column, row) lands in; null for none.
const TapRegion* tap_region_at(int column, int row);
