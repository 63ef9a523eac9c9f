/*
 * Draws through the console's cursor and current colours, one whole line at a time. box sets the
 * colours and builds its panel from write_panel_line calls; blank_rows and write_texts set none,
 * so they draw in what box or the caller left.
 */
#include "panel/panel.h"

#include <cstring>

#include "console/console.h"

namespace {
constexpr char TOP_LEFT = char(201), TOP_RIGHT = char(187);
constexpr char BOTTOM_LEFT = char(200), BOTTOM_RIGHT = char(188);
constexpr char HORIZONTAL = char(205), VERTICAL = char(186);
constexpr char DIVIDER_LEFT = char(204), DIVIDER_RIGHT = char(185);
constexpr char FULL_BLOCK = char(219);

constexpr int LINE_BUFFER = 80;

// One panel line: `left`, `width` times `fill`, `right`, and then `shadow`
// full blocks.
void write_panel_line(int column, int row, char left, char fill, int width, char right, int shadow) {
  char ostrg1[LINE_BUFFER];
  int n = 0;
  ostrg1[n++] = left;
  std::memset(ostrg1 + n, fill, static_cast<size_t>(width));
  n += width;
  ostrg1[n++] = right;
  std::memset(ostrg1 + n, FULL_BLOCK, static_cast<size_t>(shadow));
  n += shadow;
  ostrg1[n] = '\0';
  gotoxy(column, row);
  cprintf(ostrg1);
}
}  // namespace

void box(int r, int c, int rl, int cl, int texco, long bkgd2) {
  int height = rl - r;
  // The columns between the two sides: c = 10 and cl = 70 give 58, with the frame on columns 10 to
  // 69.
  int width = cl - c - 2;
  // The longest line, width + 4 characters, must fit the line buffer.
  if (height < 0 || width < 0 || width + 4 >= LINE_BUFFER) return;
  gotoxy(c, r);
  textcolor(texco);
  textbackground(bkgd2);
  write_panel_line(c, r, TOP_LEFT, HORIZONTAL, width, TOP_RIGHT, 0);
  // The shadow starts here, one row below the top line, which gets none.
  for (int i = 1; i <= height; ++i) write_panel_line(c, r + i, VERTICAL, ' ', width, VERTICAL, 2);
  // Replaces a row the loop has just drawn with plain sides, so it must come after the loop.
  write_panel_line(c, r + 2, DIVIDER_LEFT, HORIZONTAL, width, DIVIDER_RIGHT, 2);
  write_panel_line(c, rl + 1, BOTTOM_LEFT, HORIZONTAL, width, BOTTOM_RIGHT, 2);
  // The shadow row: width + 2 full blocks from column c + 2.
  write_panel_line(c + 2, rl + 2, FULL_BLOCK, FULL_BLOCK, width, FULL_BLOCK, 0);
}

void blank_rows(int count, int first_row) {
  char ostrg1[LINE_BUFFER];
  if (count < 0 || count >= LINE_BUFFER) return;
  std::memset(ostrg1, ' ', static_cast<size_t>(count));
  ostrg1[count] = '\0';
  // The last row is fixed, so a first_row above 22 writes nothing.
  for (int row = first_row; row <= 22; ++row) {
    gotoxy(6, row);
    cprintf(ostrg1);
  }
}

void write_texts(std::span<const PlacedText> texts) {
  for (const PlacedText& t : texts) {
    gotoxy(t.column, t.row);
    cprintf(t.text);
  }
}
