// The row masks are found several cells at a time (eight with SSE2, four in
// a word, then one by one for the rest); each must agree with the plain
// definition, cell by cell, on every row width, the ends of short rows too.
#include "console/terminal/row_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
using Row = std::vector<uint8_t>;

// Codes where the masks' edges are: the two blanks, the ends of printable
// ASCII, a letter and its other case, and codes past ASCII.
const uint8_t CODES[] = {0, ' ', '!', 'a', 'A', '~', 0x7F, 0x80, 0xDB, 0xFF};

Row random_row(std::mt19937& random) {
  Row row(ROW_BYTES);
  for (size_t at = 0; at < ROW_BYTES; at += CELL_BYTES) {
    row[at] = CODES[random() % std::size(CODES)];
    row[at + 1] = static_cast<uint8_t>(random() % 3 == 0 ? random() : 0x1E);
  }
  return row;
}

// What the view holds after `want` was shown, with some cells changed since:
// another code, the other blank, another colour, or only the blink bit.
Row shown_before(const Row& want, std::mt19937& random) {
  Row have(want);
  for (size_t at = 0; at < ROW_BYTES; at += CELL_BYTES) {
    have[at + 1] &= DOS_COLOUR_BITS;
    switch (random() % 6) {
      case 0: have[at] = CODES[random() % std::size(CODES)]; break;
      case 1: have[at] = have[at] == ' ' ? 0 : have[at] == 0 ? ' ' : have[at]; break;
      case 2: have[at + 1] = static_cast<uint8_t>(random() & DOS_COLOUR_BITS); break;
      default: break;
    }
  }
  return have;
}

bool plain_blank(uint8_t code) { return code == ' ' || code == 0; }

TEST(RowEncoder, MasksFoundManyCellsAtATimeAgreeWithEachCellsOwnTest) {
  std::mt19937 random(1987);
  for (int columns : {SCREEN_COLS, 79, 77, 70, 12, 5, 1}) {
    for (int trial = 0; trial < 200; ++trial) {
      Row want = random_row(random), have = shown_before(want, random);
      CellMask changed = changed_cells(have.data(), want.data(), columns);
      AsciiText ascii = ascii_text_cells(want.data(), columns);
      for (int column = 0; column < SCREEN_COLS; ++column) {
        size_t at = static_cast<size_t>(column) * CELL_BYTES;
        bool inside = column < columns;
        bool same = have[at + 1] == (want[at + 1] & DOS_COLOUR_BITS) &&
                    (have[at] == want[at] || (plain_blank(have[at]) && plain_blank(want[at])));
        ASSERT_EQ(changed.has(column), inside && !same) << "changed, column " << column << " of " << columns;
        bool printable = want[at] > ' ' && want[at] < 0x7F;
        ASSERT_EQ(ascii.text.has(column), inside && printable) << "text, column " << column << " of " << columns;
        ASSERT_EQ(ascii.spaces.has(column), inside && want[at] == ' ') << "spaces, column " << column << " of " << columns;
      }
      EXPECT_EQ(changed.bits[1] >> (SCREEN_COLS - 64), 0u) << "no column past the screen";
    }
  }
}

TEST(RowEncoder, NextInAndNextNotInStopAtTheLimit) {
  CellMask mask;
  for (int column : {0, 5, 63, 64, 79}) mask.bits[column >> 6] |= 1ull << (column & 63);
  struct Case {
    int from, limit, in, not_in;
  } cases[] = {{0, 80, 0, 1}, {1, 80, 5, 1}, {6, 80, 63, 6}, {63, 80, 63, 65}, {64, 80, 64, 65},
               {65, 80, 79, 65}, {79, 80, 79, 80}, {6, 60, 60, 6}, {80, 80, 80, 80}};
  for (const Case& c : cases) {
    EXPECT_EQ(next_in(mask, c.from, c.limit), c.in) << "from " << c.from;
    EXPECT_EQ(next_not_in(mask, c.from, c.limit), c.not_in) << "from " << c.from;
  }
}
}  // namespace
