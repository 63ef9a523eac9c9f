// A whole text screen as the user sees it: 80 columns of glyphs and DOS
// colours per row. Expected screens, the console's cell memory and what a
// terminal emulator decoded from a program's output all become grids, so
// they compare cell by cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Colours a terminal showed that have no DOS number. Expected screens never
// have them, so a decoded cell carrying one differs from every expected cell.
enum UnmappedColour : uint8_t {
  FOREGROUND_DEFAULT = 1,  // the terminal's own default: the program set none
  BACKGROUND_DEFAULT = 2,
  FOREGROUND_OTHER = 4,    // outside the 16 colours (256-colour, RGB)
  BACKGROUND_OTHER = 8,    // outside DOS's 8 backgrounds
  DEFAULT_REVERSED = 16,   // reverse video over the terminal's own colours
};

struct GridCell {
  char32_t glyph;     // Unicode, as shown
  uint8_t attribute;  // DOS colour byte: foreground | background << 4
  uint8_t unmapped = 0;  // UnmappedColour bits; their side of `attribute` is 0
  // Equal as the eye sees them: a full block covers its cell, so of two
  // blocks only the foreground counts (the programs draw a block's
  // background in its own colour, so that no font leaves a gap).
  bool operator==(const GridCell& other) const;
};

struct ScreenGrid {
  int rows = 25;
  std::vector<GridCell> cells;  // rows * 80, row by row
  GridCell& at(int column, int row);  // 1-based; throws outside the grid
  const GridCell& at(int column, int row) const;
  bool operator==(const ScreenGrid&) const = default;
};

constexpr uint8_t dos_attribute(int foreground, int background) {
  return static_cast<uint8_t>((background & 7) << 4 | (foreground & 15));
}

// A grid of blanks in one colour.
ScreenGrid blank_grid(int rows, uint8_t attribute);
// Writes code page 437 bytes from (column, row) onwards, wrapping at column 80
// like the console does (no scrolling: text past the last cell is dropped).
void put_cp437(ScreenGrid& grid, int column, int row, const std::string& bytes, uint8_t attribute);
// The same for UTF-8 text (for expected screens written with their glyphs).
void put_utf8(ScreenGrid& grid, int column, int row, const std::string& text, uint8_t attribute);
// Fills the rectangle of columns c1..c2 and rows r1..r2 with one glyph.
void fill_rect(ScreenGrid& grid, int c1, int r1, int c2, int r2, char32_t glyph, uint8_t attribute);

// Where the screen names a choice or a tense by `key` and a full stop ("C."),
// the first from the top left: the cell of the key as (column, row), or
// (0, 0) for none.
struct CellPlace {
  int column, row;
};
CellPlace label_cell(const ScreenGrid& grid, char32_t key);

// The same screen with another number of rows: cut below `rows`, or grown
// with blanks in `attribute`.
ScreenGrid with_rows(ScreenGrid grid, int rows, uint8_t attribute);
// How a terminal without colours shows the screen: light backgrounds (light
// grey) in reverse video, dark ones (blue, black) normal, all in the
// terminal's own colours; a full block as a blank in the other video.
ScreenGrid monochrome(ScreenGrid grid);

// The screen as the eye sees it: a blank shows no foreground, so its
// foreground colour is dropped. For emulators that keep only the background
// of an erased cell.
ScreenGrid as_seen(ScreenGrid grid);

// The console's cell memory as a grid (glyphs through code page 437).
ScreenGrid grid_from_cells(const uint8_t* cells, int rows);

// Empty when equal. Otherwise both screens as text (expected above actual,
// rows numbered, differing rows marked) and a list of the differing cells:
// position, expected glyph and colours, actual ones.
std::string describe_differences(const ScreenGrid& expected, const ScreenGrid& actual);
// The whole screen's glyphs, one numbered row a line, for messages.
std::string grid_text(const ScreenGrid& grid);
// The glyphs of one row as UTF-8, for messages and README captures.
std::string row_text(const ScreenGrid& grid, int row);
