/*
 * Checks the decoder by writing escape sequences to a real libvterm emulator and comparing the
 * cells or pen report that come back. Each case starts a new emulator, so no colour, attribute or
 * cursor move carries over from the one before. The tests cover colours, RGB matching, undrawn
 * cells and the pen left at the end.
 */
#include "tests/harness/decode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Owns one emulator for the length of a scope. It takes UTF-8, so a box-drawing glyph sent as
// three bytes fills one cell, and its screen is reset before the first write.
struct Emulator {
  VTerm* terminal;
  Emulator(int rows, int cols) : terminal(vterm_new(rows, cols)) {
    vterm_set_utf8(terminal, 1);
    VTermScreen* screen = vterm_obtain_screen(terminal);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(terminal); }
  void write(const std::string& bytes) { vterm_input_write(terminal, bytes.data(), bytes.size()); }
};

// The X is the first thing drawn, so it lands at column 1, row 1 with the colours `sgr` set.
GridCell decoded_first_cell(const std::string& sgr) {
  Emulator emulator(25, 80);
  emulator.write(sgr + "X");
  return decode_screen(emulator.terminal).at(1, 1);
}

// ANSI and DOS number colours with red and blue swapped: ANSI 1 is red and 4 blue, DOS 4 is red
// and 1 blue. So 38;5;11, bright yellow (8 + 3), becomes DOS 8 + 6 = 14, and 48;5;4 becomes 1. A
// colour with no DOS match leaves 0 in the attribute and a mark in `unmapped`.
TEST(Decode, TerminalColoursBecomeDosColours) {
  struct Case {
    const char* sgr;
    GridCell cell;
  } cases[] = {
      {"\x1b[31;44m", {U'X', dos_attribute(4, 1)}},   // ANSI red on blue: DOS 4 on 1
      {"\x1b[33;46m", {U'X', dos_attribute(6, 3)}},   // yellow is DOS brown, cyan 3
      {"\x1b[30;47m", {U'X', dos_attribute(0, 7)}},
      {"\x1b[93;41m", {U'X', dos_attribute(14, 4)}},  // bright yellow
      {"\x1b[1;34;40m", {U'X', dos_attribute(9, 0)}},  // bold counts as bright
      {"\x1b[1;94;40m", {U'X', dos_attribute(9, 0)}},  // already bright
      {"\x1b[7;32;45m", {U'X', dos_attribute(5, 2)}},  // reverse video swaps
      {"\x1b[38;5;11;48;5;4m", {U'X', dos_attribute(14, 1)}},
      {"\x1b[38;5;200;40m", {U'X', dos_attribute(0, 0), FOREGROUND_OTHER}},
      {"\x1b[38;2;1;2;3;40m", {U'X', dos_attribute(0, 0), FOREGROUND_OTHER}},
      {"\x1b[37;104m", {U'X', dos_attribute(7, 0), BACKGROUND_OTHER}},  // DOS has no bright background
      {"\x1b[7;92;45m", {U'X', dos_attribute(5, 0), BACKGROUND_OTHER}},
      {"\x1b[32m", {U'X', dos_attribute(2, 0), BACKGROUND_DEFAULT}},
      {"\x1b[1m", {U'X', 0, FOREGROUND_DEFAULT | BACKGROUND_DEFAULT}},
      {"\x1b[7;31m", {U'X', dos_attribute(0, 4), FOREGROUND_DEFAULT}},
      {"\x1b[7m", {U'X', 0, FOREGROUND_DEFAULT | BACKGROUND_DEFAULT | DEFAULT_REVERSED}},  // monochrome highlight
      {"\x1b[1;7m", {U'X', 0, FOREGROUND_DEFAULT | BACKGROUND_DEFAULT | DEFAULT_REVERSED}},
  };
  // `+ 1` skips the ESC, so a failure message prints the sequence as text and does not recolour
  // the terminal.
  for (const Case& c : cases) EXPECT_EQ(decoded_first_cell(c.sgr), c.cell) << c.sgr + 1;
}

TEST(Decode, RgbColourCountsOnlyWhenItIsAPaletteColour) {
  Emulator emulator(25, 80);
  VTermColor blue;
  // The shade is asked of the emulator, so the test does not depend on which RGB values it gives
  // to palette entry 4.
  vterm_state_get_palette_color(vterm_obtain_state(emulator.terminal), 4, &blue);
  std::string rgb = std::to_string(blue.rgb.red) + ";" + std::to_string(blue.rgb.green) + ";" +
                    std::to_string(blue.rgb.blue);
  emulator.write("\x1b[38;2;" + rgb + ";48;2;" + rgb + "mX");
  EXPECT_EQ(decode_screen(emulator.terminal).at(1, 1), (GridCell{U'X', dos_attribute(1, 1)}));
}

TEST(Decode, GlyphsAndCellsNeverDrawn) {
  // Taller than 25 rows and narrower than 80 columns, to show that the grid takes its height from
  // the terminal but keeps its own width.
  Emulator emulator(30, 10);
  // The two glyphs are ╔ (E2 95 94) and █ (E2 96 88), which leaves column 3 undrawn.
  emulator.write("\x1b[37;40m\xE2\x95\x94\xE2\x96\x88");
  ScreenGrid grid = decode_screen(emulator.terminal);
  EXPECT_EQ(grid.rows, 30);
  EXPECT_EQ(grid.at(1, 1), (GridCell{U'╔', dos_attribute(7, 0)}));
  EXPECT_EQ(grid.at(2, 1), (GridCell{U'█', dos_attribute(7, 0)}));
  const GridCell blank_default{U' ', 0, FOREGROUND_DEFAULT | BACKGROUND_DEFAULT};
  EXPECT_EQ(grid.at(3, 1), blank_default);   // never drawn
  EXPECT_EQ(grid.at(11, 1), blank_default);  // past the terminal's width
  EXPECT_EQ(grid.at(80, 30), blank_default);
}

// The first two cases set attributes and then reset them, once with ESC [ 0 m and once with the
// short ESC [ m, so their report must be empty. The others leave one thing set and expect exactly
// one line.
TEST(Decode, PenLeftSetIsReported) {
  struct Case {
    const char* bytes;
    const char* report;
  } cases[] = {
      {"\x1b[1;4;7m\x1b[0m", ""},
      {"\x1b[31;44m\x1b(B\x1b[m", ""},
      {"\x1b[1m", "pen still bold\n"},
      {"\x1b[7m", "pen still reverse\n"},
      {"\x1b[4m", "pen still underlined\n"},
      {"\x1b[33m", "pen foreground not the default\n"},
      {"\x1b[44m", "pen background not the default\n"},
  };
  for (const Case& c : cases) {
    // The pen outlasts a write, so with a shared emulator bold from one case would show up in the
    // next one's report.
    Emulator emulator(25, 80);
    emulator.write(c.bytes);
    EXPECT_EQ(pen_difference(emulator.terminal), c.report) << c.bytes + 1;
  }
}

}  // namespace
