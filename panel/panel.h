// The framed, shadowed panel that the screens of the viewer and of the
// package's menu are drawn in, and the two ways of drawing inside it: rows
// of blanks and texts at places.
#pragma once

#include <span>

struct PlacedText {
  int column;
  int row;
  const char* text;
};

// Draws the panel: a double-line frame over columns c to cl - 1 and rows r to
// rl + 1, a divider at row r + 2, and a full-block shadow right of it and
// below. Leaves texco and bkgd2 as the current colours.
void box(int r, int c, int rl, int cl, int texco, long bkgd2);

// Writes `count` blanks at column 6 of each row from `first_row` to 22, in the
// current colours.
void blank_rows(int count, int first_row);

// Writes each text at its place, in the current colours.
void write_texts(std::span<const PlacedText> texts);
