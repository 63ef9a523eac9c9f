/*
 * Checks size_notice_lines at widths from roomy down to 0 against the exact lines expected, and
 * that the needed columns and rows reach the text.
 */
#include "console/size_notice.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

TEST(SizeNotice, WrapsToTheWidth) {
  // The whole notice is 64 columns, so 64 gives one line and 63 pushes "quit" to a second. At 38
  // the first line stops at 36 columns, because " 25," would make it 40. At 4 the longer words are
  // cut, and at 0 there are no lines.
  struct Case {
    int width;
    bool utf8;
    Lines lines;
  } cases[] = {
      {79, true, {"Please make the window at least 80 \u00D7 25, or press Ctrl-C to quit"}},
      {64, false, {"Please make the window at least 80 x 25, or press Ctrl-C to quit"}},
      {63, true, {"Please make the window at least 80 \u00D7 25, or press Ctrl-C to", "quit"}},
      {38, false, {"Please make the window at least 80 x", "25, or press Ctrl-C to quit"}},
      {12, true, {"Please make", "the window", "at least 80", "\u00D7 25, or", "press Ctrl-C", "to quit"}},
      {4, false, {"Plea", "make", "the", "wind", "at", "leas", "80 x", "25,", "or", "pres", "Ctrl", "to", "quit"}},
      {1, true, {"P", "m", "t", "w", "a", "l", "8", "\u00D7", "2", "o", "p", "C", "t", "q"}},
      {0, true, {}},
  };
  for (const Case& c : cases) {
    Lines lines = size_notice_lines(80, 25, c.width, c.utf8);
    EXPECT_EQ(lines, c.lines) << "width " << c.width;
    for (const std::string& line : lines) EXPECT_LE(notice_width(line), c.width);
  }
}

TEST(SizeNotice, NamesTheNeededSize) {
  EXPECT_EQ(size_notice_lines(80, 24, 80, false), Lines{"Please make the window at least 80 x 24, or press Ctrl-C to quit"});
  EXPECT_EQ(size_notice_lines(80, 40, 80, false), Lines{"Please make the window at least 80 x 40, or press Ctrl-C to quit"});
}

}  // namespace
