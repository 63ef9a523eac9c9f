// The cell memory, and the console's drawing operations on it.
#include "console/screen.h"

#include <cstring>

#include "console/console.h"

namespace {
Screen the_screen;

// Blanks the 1-based row in `attribute`.
void fill_row(int row, uint8_t attribute) {
  // Rows count from 1, so row 2 starts 160 bytes in.
  uint8_t* cell = the_screen.cells + (row - 1) * ROW_BYTES;
  for (int col = 0; col < SCREEN_COLS; ++col) {
    cell[2 * col] = ' ';
    cell[2 * col + 1] = attribute;
  }
}

// Moves every row up one, the last row blanked in the current colours.
void scroll_up() {
  // Source and destination overlap, so memcpy would not do; with 25 rows this moves 24 * 160 =
  // 3840 bytes.
  std::memmove(the_screen.cells, the_screen.cells + ROW_BYTES,
               static_cast<size_t>(the_screen.rows - 1) * ROW_BYTES);
  fill_row(the_screen.rows, current_attribute());
}

// Whether column x, row y is a cell of the screen.
bool on_screen(int x, int y) {
  return x >= 1 && x <= SCREEN_COLS && y >= 1 && y <= the_screen.rows;
}

int clamped_rows(int rows) { return rows < MIN_TERMINAL_ROWS ? MIN_TERMINAL_ROWS : rows > MAX_TEXT_ROWS ? MAX_TEXT_ROWS : rows; }
}  // namespace

Screen& screen() { return the_screen; }

void screen_set_rows(int rows) {
  rows = clamped_rows(rows);
  // Read before the row count changes, since it belongs to the old last row; screen_reset must
  // have set that count first.
  uint8_t background = the_screen.cells[(the_screen.rows - 1) * ROW_BYTES + 1];
  for (int row = the_screen.rows + 1; row <= rows; ++row) fill_row(row, background);
  the_screen.rows = rows;
  if (the_screen.cursor_y > rows) the_screen.cursor_y = rows;
}

void screen_reset(int rows) {
  the_screen.rows = clamped_rows(rows);
  the_screen.foreground = 7;
  the_screen.background = 0;
  // Comes last: clrscr fills with the row count and colours just set.
  clrscr();
}

uint8_t current_attribute() {
  // Foreground 14 on background 1 gives 1 << 4 | 14 = 0x1E; the top bit stays 0.
  return static_cast<uint8_t>((the_screen.background & 7) << 4 | (the_screen.foreground & 15));
}

void screen_put(uint8_t ch) {
  uint8_t* cell = the_screen.cells + (the_screen.cursor_y - 1) * ROW_BYTES + (the_screen.cursor_x - 1) * CELL_BYTES;
  cell[0] = ch;
  cell[1] = current_attribute();
  if (++the_screen.cursor_x <= SCREEN_COLS) return;
  the_screen.cursor_x = 1;
  // Filling the last cell takes the cursor one row past the end, so the scroll happens at once and
  // not with the next character; the cursor is pulled back first and ends in column 1 of the
  // blanked row.
  if (++the_screen.cursor_y <= the_screen.rows) return;
  the_screen.cursor_y = the_screen.rows;
  scroll_up();
}

void textcolor(int color) { the_screen.foreground = color & 15; }
void textbackground(long color) { the_screen.background = static_cast<int>(color & 7); }
void set_text_color(int color) { textcolor(color); }
void set_background_color(long color) { textbackground(color); }

void clrscr() {
  for (int row = 1; row <= the_screen.rows; ++row) fill_row(row, current_attribute());
  the_screen.cursor_x = 1;
  the_screen.cursor_y = 1;
}

void clear_screen() { clrscr(); }

void gotoxy(int x, int y) {
  // One bad coordinate leaves both as they were.
  if (!on_screen(x, y)) return;
  the_screen.cursor_x = x;
  the_screen.cursor_y = y;
}

void set_text_position(int row, int column) { gotoxy(column, row); }

uint8_t* screen_cells() { return the_screen.cells; }
int screen_rows() { return the_screen.rows; }
