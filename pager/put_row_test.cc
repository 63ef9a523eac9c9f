/*
 * Runs put_row on memory of the test's own: screen_base is pointed at a Cells array and cur_row at
 * its middle row, the two globals put_row finds its row by. Each case starts from freshly filled
 * cells, so one that still holds the filler afterwards was not written. Rows 1 and 3 and the
 * colour bytes are compared too, which catches writes outside the row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/console.h"
#include "pager/screen_locator.h"

namespace {

constexpr int ROWS = 3;
constexpr char UNTOUCHED = '.';

// Three rows of '.' with a different colour byte in every cell; put_row
// writes row 2.
struct Cells {
  uint8_t bytes[ROWS * ROW_BYTES];
  Cells() {
    for (int i = 0; i < ROWS * SCREEN_COLS; ++i) {
      bytes[2 * i] = UNTOUCHED;
      // 3 rows of 80 cells number 0 to 239, which fits a byte, so no two cells share a colour.
      bytes[2 * i + 1] = static_cast<uint8_t>(i);
    }
  }
  std::string row(int r) const {
    std::string text;
    for (int col = 0; col < SCREEN_COLS; ++col) text += static_cast<char>(bytes[(r - 1) * ROW_BYTES + 2 * col]);
    return text;
  }
};

// `shown` must not be longer than a row: the subtraction is unsigned and would wrap to a huge
// count.
std::string padded(const std::string& shown) { return shown + std::string(SCREEN_COLS - shown.size(), UNTOUCHED); }

// From column 72 a tab moves to 73, but from 73 or 79 it moves to 81, past the last column, so the
// Z is dropped.
TEST(PutRow, WritesCharactersWithTabStopsUpToColumn79) {
  const std::string a72(72, 'a');
  const std::string a100 = std::string(50, 'a') + std::string(50, 'b');
  struct Case {
    const char* what;
    std::string text;
    std::string shown;  // the row from column 1; the rest stays untouched
  } cases[] = {
      {"plain line", "abc\n", "abc"},
      {"leading tab", "\tx\n", "........x"},
      {"two tabs in a row", "\t\tx", "................x"},
      {"tab after text", "ab\tc", "ab......c"},
      {"tab at column 8", "1234567\tx", "1234567.x"},
      {"tab at column 72 reaches 73", a72.substr(1) + "\tZ", a72.substr(1) + ".Z"},
      {"tab at column 73 ends the row", a72 + "\tZ", a72},
      {"tab at column 79 ends the row", std::string(78, 'c') + "\tZ", std::string(78, 'c')},
      {"tab before the newline", "ab\t\n", "ab"},
      {"tab at the end", "ab\t", "ab"},
      {"100 characters show 79", a100, a100.substr(0, 79)},
      {"newline stops", "ab\ncd", "ab"},
      {"NUL stops", std::string("ab\0cd", 5), "ab"},
      {"empty text", "", ""},
      {"control bytes stored as they are", "\r\f\x1b\x07\x08\x7f\xff\x01", "\r\f\x1b\x07\x08\x7f\xff\x01"},
  };
  for (const Case& c : cases) {
    Cells cells;
    screen_base = cells.bytes;
    cur_row = 2;
    put_row(c.text.c_str());
    EXPECT_EQ(cells.row(2), padded(c.shown)) << c.what;
    EXPECT_EQ(cells.row(1), padded("")) << c.what;
    EXPECT_EQ(cells.row(3), padded("")) << c.what;
    for (int i = 0; i < ROWS * SCREEN_COLS; ++i)
      ASSERT_EQ(cells.bytes[2 * i + 1], static_cast<uint8_t>(i)) << c.what << ": colour of cell " << i;
  }
}

}  // namespace
