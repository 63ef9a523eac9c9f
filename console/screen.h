// The console's state: the cell memory, the current colours and the cursor.
#pragma once

#include <cstdint>

#include "console/screen_size.h"

struct Screen {
  uint8_t cells[MAX_TEXT_ROWS * ROW_BYTES];
  int rows;
  int foreground;
  int background;
  int cursor_x;  // 1-based column
  int cursor_y;  // 1-based row
};

// The console's one screen.
Screen& screen();
// A screen of `rows` rows, blank in light grey on black, cursor at the top left.
void screen_reset(int rows);
// Another row count (clamped as screen_reset does): the rows kept keep their
// cells, the rows added are blanks in the colour of the first cell of the
// old last row (the screen's background), and the cursor stays on the screen.
// Cells past the last row stay in memory until rows are added over them.
void screen_set_rows(int rows);
uint8_t current_attribute();
// Stores one character at the cursor and moves it on, wrapping at column 80
// and scrolling up one row past the last row.
void screen_put(uint8_t ch);

