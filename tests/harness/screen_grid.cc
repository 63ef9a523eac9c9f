/*
 * Builds, reshapes and compares in-memory text screens for tests. The writers turn encoded text or
 * raw cell memory into glyphs and store them by 1-based column and row; the reshaping functions
 * take a grid by value and return the altered copy. The comparison rests on the cell equality
 * defined here, which the grid's defaulted equality applies to its vector, so a change there
 * changes what counts as a matching screen. `rows` and the size of `cells` must change together,
 * since loops run to `rows` and index into `cells`.
 */
#include "tests/harness/screen_grid.h"

#include <algorithm>
#include <cstdio>

#include "console/console.h"
#include "console/cp437.h"
#include "console/utf8.h"

namespace {
// Limits the listing alone: the total and the row marks still cover the cells beyond it.
constexpr int MAX_LISTED_CELLS = 40;

// Decodes the code point at text[at] and moves past it; a malformed sequence
// becomes U+FFFD for its first byte.
char32_t utf8_or_replacement(const std::string& text, size_t& at) {
  char32_t ch = next_utf8(text, at);
  return ch == NOT_UTF8 ? U'\uFFFD' : ch;
}

// Where the 1-based column, row sits in a grid's cells.
size_t cell_index(int column, int row) {
  // Cell (80, 25) gives 24 * 80 + 79 = 1999, the last of a 25-row grid.
  return static_cast<size_t>(row - 1) * SCREEN_COLS + static_cast<size_t>(column - 1);
}

// Puts one glyph at (*column, *row) and moves on like the console, except that
// past the last cell nothing more is written.
void put_glyph(ScreenGrid& grid, int* column, int* row, char32_t glyph, uint8_t attribute) {
  // This also ends a long text: after the last cell `*row` is rows + 1, so the remaining glyphs
  // stop here. The position does not advance either, so a text that starts off the screen shows
  // nothing.
  if (*row < 1 || *row > grid.rows || *column < 1 || *column > SCREEN_COLS) return;
  // Replaces the whole cell, so `unmapped` goes back to 0.
  grid.at(*column, *row) = GridCell{glyph, attribute};
  if (++*column > SCREEN_COLS) {
    *column = 1;
    ++*row;
  }
}

// A cell's colours in words, the unmapped ones named.
std::string colour_text(const GridCell& cell) {
  // The unmapped bits are tested first, because that side of `attribute` is then 0 and would read
  // as colour 0.
  std::string fg = cell.unmapped & FOREGROUND_DEFAULT ? "default"
                   : cell.unmapped & FOREGROUND_OTHER ? "other"
                                                       : std::to_string(cell.attribute & 15);
  // The shift binds before the mask: 0x1E >> 4 & 7 is 1.
  std::string bg = cell.unmapped & BACKGROUND_DEFAULT ? "default"
                   : cell.unmapped & BACKGROUND_OTHER ? "other"
                                                       : std::to_string(cell.attribute >> 4 & 7);
  return "fg " + fg + " bg " + bg + (cell.unmapped & DEFAULT_REVERSED ? " reversed" : "");
}

// A cell in words: its glyph, its code point and its colours.
std::string cell_text(const GridCell& cell) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cell.glyph));
  std::string glyph;
  append_utf8(glyph, cell.glyph);
  return "'" + glyph + "' " + code + " " + colour_text(cell);
}

// The screen as text, one numbered line a row; rows marked in `marked` get a '*'.
std::string screen_text(const ScreenGrid& grid, const std::vector<bool>& marked) {
  std::string text;
  for (int row = 1; row <= grid.rows; ++row) {
    // `marked` may be shorter than the grid; grid_text passes an empty one, hence the size check
    // before indexing.
    bool mark = static_cast<size_t>(row) <= marked.size() && marked[static_cast<size_t>(row - 1)];
    char number[16];
    std::snprintf(number, sizeof number, "%c%3d|", mark ? '*' : ' ', row);
    text += number + row_text(grid, row) + "|\n";
  }
  return text;
}
}  // namespace

GridCell& ScreenGrid::at(int column, int row) { return cells.at(cell_index(column, row)); }
const GridCell& ScreenGrid::at(int column, int row) const { return cells.at(cell_index(column, row)); }

ScreenGrid blank_grid(int rows, uint8_t attribute) {
  ScreenGrid grid;
  grid.rows = rows;
  grid.cells.assign(static_cast<size_t>(rows) * SCREEN_COLS, GridCell{U' ', attribute});
  return grid;
}

ScreenGrid with_rows(ScreenGrid grid, int rows, uint8_t attribute) {
  // Cells lie row by row, so resizing at the end removes or adds whole bottom rows and leaves the
  // kept ones in place.
  grid.cells.resize(static_cast<size_t>(rows) * SCREEN_COLS, GridCell{U' ', attribute});
  grid.rows = rows;
  return grid;
}

ScreenGrid monochrome(ScreenGrid grid) {
  constexpr int LIGHT_GREY = 7;
  for (GridCell& cell : grid.cells) {
    // The background alone decides: 0x70 gives 7 and is light, 0x1E gives 1 and is dark.
    bool light = (cell.attribute >> 4 & 7) == LIGHT_GREY && !(cell.unmapped & BACKGROUND_DEFAULT);
    // A full block shows as a blank in the other video: its gap cannot be
    // coloured there.
    bool block = cell.glyph == U'\u2588';
    if (block) light = !light;
    // Both colours become the terminal's own, so `attribute` is 0 and DEFAULT_REVERSED alone tells
    // light from dark.
    cell = GridCell{block ? U' ' : cell.glyph, 0,
                    static_cast<uint8_t>(FOREGROUND_DEFAULT | BACKGROUND_DEFAULT | (light ? DEFAULT_REVERSED : 0))};
  }
  return grid;
}

bool GridCell::operator==(const GridCell& other) const {
  constexpr uint8_t FOREGROUND_BITS = FOREGROUND_DEFAULT | FOREGROUND_OTHER;
  if (glyph != other.glyph) return false;
  if (glyph != U'\u2588') return attribute == other.attribute && unmapped == other.unmapped;
  // Blocks with 0x4F and 0x1F are equal, as both have foreground 15. The background bits and
  // DEFAULT_REVERSED are left out.
  return (attribute & 0x0F) == (other.attribute & 0x0F) && (unmapped & FOREGROUND_BITS) == (other.unmapped & FOREGROUND_BITS);
}

ScreenGrid as_seen(ScreenGrid grid) {
  for (GridCell& cell : grid.cells)
    if (cell.glyph == U' ') {
      // A blank in 0x1E becomes 0x10. The background's unmapped bits and DEFAULT_REVERSED stay, so
      // a reversed blank still differs from a plain one.
      cell.attribute &= 0xF0;
      cell.unmapped &= ~(FOREGROUND_DEFAULT | FOREGROUND_OTHER);
    }
  return grid;
}

void put_cp437(ScreenGrid& grid, int column, int row, const std::string& bytes, uint8_t attribute) {
  // Without the cast, a byte such as 0xC9 would be negative where char is signed. The pointers
  // move this function's own copies of column and row.
  for (char byte : bytes) put_glyph(grid, &column, &row, cp437_to_unicode(static_cast<unsigned char>(byte)), attribute);
}

void put_utf8(ScreenGrid& grid, int column, int row, const std::string& text, uint8_t attribute) {
  // The loop has no step of its own: decoding advances `i`.
  for (size_t i = 0; i < text.size();) put_glyph(grid, &column, &row, utf8_or_replacement(text, i), attribute);
}

void fill_rect(ScreenGrid& grid, int c1, int r1, int c2, int r2, char32_t glyph, uint8_t attribute) {
  // Clipping is done per cell, so a rectangle partly off the screen still fills its visible part;
  // one with c1 > c2 or r1 > r2 fills nothing.
  for (int row = r1; row <= r2; ++row)
    for (int column = c1; column <= c2; ++column)
      if (row >= 1 && row <= grid.rows && column >= 1 && column <= SCREEN_COLS)
        grid.at(column, row) = GridCell{glyph, attribute};
}

ScreenGrid grid_from_cells(const uint8_t* cells, int rows) {
  ScreenGrid grid = blank_grid(rows, 0);
  // Each cell is read as a glyph byte followed by its colour byte, so `cells` must hold rows *
  // SCREEN_COLS such cells.
  for (size_t i = 0; i < grid.cells.size(); ++i)
    grid.cells[i] = GridCell{cp437_to_unicode(cells[CELL_BYTES * i]), cells[CELL_BYTES * i + 1]};
  return grid;
}

std::string describe_differences(const ScreenGrid& expected, const ScreenGrid& actual) {
  if (expected == actual) return "";
  int rows = std::max(expected.rows, actual.rows);
  // Sized for the taller screen, so the same marks serve both printouts.
  std::vector<bool> row_differs(static_cast<size_t>(rows), false);
  std::string cells;
  int differing = 0;
  // Rows that just one screen has are neither counted nor marked; the line about the heights
  // reports them.
  for (int row = 1; row <= std::min(expected.rows, actual.rows); ++row) {
    for (int column = 1; column <= SCREEN_COLS; ++column) {
      const GridCell& want = expected.at(column, row);
      const GridCell& got = actual.at(column, row);
      if (want == got) continue;
      row_differs[static_cast<size_t>(row - 1)] = true;
      // Counting goes on past the limit, and the row is already marked: 2000 differing cells list
      // 40 and report 1960 more.
      if (++differing > MAX_LISTED_CELLS) continue;
      cells += "  (" + std::to_string(column) + "," + std::to_string(row) + ") expected " + cell_text(want) +
               ", actual " + cell_text(got) + "\n";
    }
  }
  if (differing > MAX_LISTED_CELLS)
    cells += "  ... and " + std::to_string(differing - MAX_LISTED_CELLS) + " more\n";
  std::string text;
  if (expected.rows != actual.rows)
    text += "Expected " + std::to_string(expected.rows) + " rows, actual " + std::to_string(actual.rows) + ".\n";
  text += "Expected screen:\n" + screen_text(expected, row_differs);
  text += "Actual screen:\n" + screen_text(actual, row_differs);
  text += std::to_string(differing) + " cells differ (column,row):\n" + cells;
  return text;
}

std::string grid_text(const ScreenGrid& grid) { return screen_text(grid, {}); }

std::string row_text(const ScreenGrid& grid, int row) {
  std::string text;
  // An absent row gives an empty text instead of an exception from at().
  if (row < 1 || row > grid.rows) return text;
  // The result has 80 glyphs but often more bytes, as a box-drawing glyph takes three in UTF-8.
  for (int column = 1; column <= SCREEN_COLS; ++column) append_utf8(text, grid.at(column, row).glyph);
  return text;
}

CellPlace label_cell(const ScreenGrid& grid, char32_t key) {
  // Columns stop at 79 because the full stop needs the cell to the right on the same row.
  for (int row = 1; row <= grid.rows; ++row)
    for (int column = 1; column < 80; ++column)
      if (grid.at(column, row).glyph == key && grid.at(column + 1, row).glyph == U'.') return {column, row};
  return {0, 0};
}
