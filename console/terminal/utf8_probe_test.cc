/*
 * Runs take_position_report over typed input with and without a cursor report in it, checking the
 * result, the numbers and the bytes left behind.
 */
#include "console/terminal/utf8_probe.h"

#include <gtest/gtest.h>

namespace {
TEST(PositionReport, IsTakenOutOfWhatWasTypedAroundIt) {
  struct Case {
    const char* name;
    std::string input;
    bool found;
    int row, column;
    std::string left;  // the typed keys, in order
  } cases[] = {
      {"alone", "\x1b[12;40R", true, 12, 40, ""},
      {"keys before and after", "ab\x1b[3;1Rc\r", true, 3, 1, "abc\r"},
      {"an arrow key before", "\x1b[A\x1b[3;1R", true, 3, 1, "\x1b[A"},
      {"Escape just before", "\x1b\x1b[3;1R", true, 3, 1, "\x1b"},
      {"cut short", "\x1b[3;1", false, 0, 0, "\x1b[3;1"},
      {"no column", "\x1b[3R", false, 0, 0, "\x1b[3R"},
      {"another sequence", "\x1b[3;1H", false, 0, 0, "\x1b[3;1H"},
      {"a number too long", "\x1b[123456;1R", false, 0, 0, "\x1b[123456;1R"},
      {"the first of two", "\x1b[1;2R\x1b[1;3R", true, 1, 2, "\x1b[1;3R"},
  };
  // In "a number too long" the parser stops after five digits, 12345, and finds 6 where the
  // semicolon must be, so nothing is taken.
  for (const Case& c : cases) {
    std::string input = c.input;
    // Zeros here let the rows without a report show that row and column stay untouched.
    int row = 0, column = 0;
    EXPECT_EQ(take_position_report(input, &row, &column), c.found) << c.name;
    EXPECT_EQ(row, c.row) << c.name;
    EXPECT_EQ(column, c.column) << c.name;
    EXPECT_EQ(input, c.left) << c.name;
  }
}
}  // namespace
