// The viewer's form screens worked out from the bytes of a tiempora.dta
// alone: fifteen records of six 72-byte fields, each shown up to its NUL as
// code page 437 glyphs, at the places each tense's layout gives.
#pragma once

#include <string>
#include <vector>

#include "tests/harness/screen_grid.h"

constexpr uint8_t BLACK_ON_GREY = dos_attribute(0, 7);

// The letters A to Q that select a form screen.
constexpr const char* FORM_LETTERS = "ABCDEFGHIJKLMNOPQ";

// One text of a form screen: code page 437 bytes written from a position on,
// going on at column 1 of the next row past column 80.
struct FormText {
  int column, row;
  std::string bytes;
};

// The texts of the form screen of `letter`, in the order they are written:
// its title, its lines and the prompt.
std::vector<FormText> form_texts(char letter, const std::string& dta);

// Writes them onto `grid` (which holds what was there before) in black on grey.
void draw_form(ScreenGrid& grid, char letter, const std::string& dta);

// Blanks columns c1..c2 of rows r1..r2 in black on grey.
void blank_panel(ScreenGrid& grid, int c1, int r1, int c2, int r2);
