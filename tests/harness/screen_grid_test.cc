/*
 * Checks the screen grid helpers: writing text and cell memory into grids, reshaping them, and
 * describing how two of them differ. A typical test starts from a blank grid in one colour,
 * changes a few cells and inspects those cells along with neighbours that must stay untouched.
 * Cells are compared with the grid's own equality, under which a full block matches on its
 * foreground alone. The tests share two colour constants and no mutable state, so they can run in
 * any order.
 */
#include "tests/harness/screen_grid.h"

#include <gtest/gtest.h>

#include "console/console.h"

namespace {

const uint8_t GREY = dos_attribute(7, 0);
// 1 << 4 | 14 makes 0x1E.
const uint8_t YELLOW_ON_BLUE = dos_attribute(14, 1);

// Background 9 is masked to 9 & 7 = 1, so with foreground 3 the byte is 0x13.
TEST(ScreenGrid, DosAttributeKeepsThreeBackgroundBits) {
  EXPECT_EQ(dos_attribute(14, 1), 0x1E);
  EXPECT_EQ(dos_attribute(15, 7), 0x7F);
  EXPECT_EQ(dos_attribute(3, 9), 0x13);  // a background past 7 loses its blink bit
}

TEST(ScreenGrid, Cp437TextWrapsAtColumn80AndStopsAtTheLastCell) {
  ScreenGrid grid = blank_grid(25, GREY);
  // The length is given because the text contains a zero byte, which would otherwise end it. From
  // column 79, two glyphs fit on row 1 and two go on to row 2.
  put_cp437(grid, 79, 1, std::string("\xC9\xCD\x00\xBB", 4), YELLOW_ON_BLUE);
  EXPECT_EQ(grid.at(79, 1), (GridCell{U'╔', YELLOW_ON_BLUE}));
  EXPECT_EQ(grid.at(80, 1), (GridCell{U'═', YELLOW_ON_BLUE}));
  EXPECT_EQ(grid.at(1, 2), (GridCell{U' ', YELLOW_ON_BLUE}));  // code 0 shows as a blank
  EXPECT_EQ(grid.at(2, 2), (GridCell{U'╗', YELLOW_ON_BLUE}));
  // The cell after the text keeps its old colour, so the write ended where the text did.
  EXPECT_EQ(grid.at(3, 2), (GridCell{U' ', GREY}));

  // Two cells are left on the last row: "ab" fills them, and "cd" is dropped instead of scrolling.
  put_cp437(grid, 79, 25, "abcd", GREY);
  // substr counts bytes; everything before column 79 is a one-byte blank here, so offset 78 is
  // that column.
  EXPECT_EQ(row_text(grid, 25).substr(78), "ab");
  EXPECT_EQ(grid.cells.size(), 25u * 80u);
}

TEST(ScreenGrid, Utf8TextDecodesEachCodePointIntoOneCell) {
  // Some literals are split because a hex escape takes in every hex digit that follows: "\xB1" "b"
  // in one piece would be a single escape.
  struct Case {
    const char* text;
    std::u32string glyphs;
  } cases[] = {
      {"a\xC3\xB1" "b", U"añb"},
      {"\xE2\x95\x94\xE2\x95\x90", U"╔═"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xC3", U"\uFFFD"},          // cut short
      {"\xC3" "a", U"\uFFFDa"},     // continuation missing
      {"\x80" "z", U"\uFFFDz"},     // stray continuation byte
      {"\xFF", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    ScreenGrid grid = blank_grid(25, GREY);
    put_utf8(grid, 1, 1, c.text, GREY);
    std::u32string shown;
    for (size_t i = 0; i < c.glyphs.size(); ++i) shown += grid.at(static_cast<int>(i) + 1, 1).glyph;
    EXPECT_EQ(shown, c.glyphs) << c.text;
    // The next cell must still be blank, which catches a sequence that spreads over more cells
    // than it has code points.
    EXPECT_EQ(grid.at(static_cast<int>(c.glyphs.size()) + 1, 1).glyph, U' ') << c.text;
  }
}

TEST(ScreenGrid, FillRectIsClippedToTheScreen) {
  ScreenGrid grid = blank_grid(25, GREY);
  // Of columns 78 to 90 and rows 24 to 30, columns 78 to 80 of rows 24 and 25 remain.
  fill_rect(grid, 78, 24, 90, 30, U'█', YELLOW_ON_BLUE);
  // Starts above and to the left of the screen, so (1, 1) is the one cell it reaches.
  fill_rect(grid, 0, 0, 1, 1, U'x', GREY);
  EXPECT_EQ(grid.at(78, 24), (GridCell{U'█', YELLOW_ON_BLUE}));
  EXPECT_EQ(grid.at(80, 25), (GridCell{U'█', YELLOW_ON_BLUE}));
  EXPECT_EQ(grid.at(77, 25).glyph, U' ');
  EXPECT_EQ(grid.at(1, 1).glyph, U'x');
  EXPECT_EQ(grid.cells.size(), 25u * 80u);
}

TEST(ScreenGrid, CellMemoryBecomesGlyphsAndColourBytes) {
  // Zeroed memory reads as blanks in colour 0, as code 0 maps to a blank.
  std::vector<uint8_t> cells(26 * ROW_BYTES, 0);
  cells[0] = 1;
  cells[1] = 0x1E;
  // The last two bytes of row 26 are the glyph and colour of its column 80; code 219 is the full
  // block.
  cells[25 * ROW_BYTES + ROW_BYTES - 2] = 219;
  cells[25 * ROW_BYTES + ROW_BYTES - 1] = 0x4F;
  ScreenGrid grid = grid_from_cells(cells.data(), 26);
  EXPECT_EQ(grid.rows, 26);
  EXPECT_EQ(grid.at(1, 1), (GridCell{U'☺', 0x1E}));
  EXPECT_EQ(grid.at(2, 1), (GridCell{U' ', 0}));
  EXPECT_EQ(grid.at(80, 26), (GridCell{U'█', 0x4F}));
}

TEST(ScreenGrid, OtherHeightsCutOrGrowTheScreen) {
  ScreenGrid grid = blank_grid(25, GREY);
  // Labels on the last two rows show which ones survive a cut to 24 and that both keep their place
  // when the screen grows.
  put_utf8(grid, 1, 24, "row 24", YELLOW_ON_BLUE);
  put_utf8(grid, 1, 25, "row 25", YELLOW_ON_BLUE);
  ScreenGrid cut = with_rows(grid, 24, YELLOW_ON_BLUE);
  EXPECT_EQ(cut.rows, 24);
  EXPECT_EQ(row_text(cut, 24).substr(0, 6), "row 24");
  ScreenGrid grown = with_rows(grid, 40, YELLOW_ON_BLUE);
  EXPECT_EQ(grown.rows, 40);
  EXPECT_EQ(row_text(grown, 25).substr(0, 6), "row 25");
  // The last added cell has the colour passed to with_rows, not the grey of the original blanks.
  EXPECT_EQ(grown.at(80, 40), (GridCell{U' ', YELLOW_ON_BLUE}));
}

TEST(ScreenGrid, MonochromeShowsLightBackgroundsReversed) {
  ScreenGrid grid = blank_grid(25, dos_attribute(14, 1));
  put_utf8(grid, 1, 1, "ab", dos_attribute(0, 7));
  put_utf8(grid, 3, 1, "c", dos_attribute(4, 7));
  // Light grey as a foreground does not count: the background is black, so this cell stays in
  // normal video.
  put_utf8(grid, 4, 1, "d", dos_attribute(7, 0));
  grid.at(5, 1).unmapped = BACKGROUND_DEFAULT;
  ScreenGrid shown = monochrome(grid);
  const uint8_t plain = FOREGROUND_DEFAULT | BACKGROUND_DEFAULT;
  EXPECT_EQ(shown.at(1, 1), (GridCell{U'a', 0, plain | DEFAULT_REVERSED}));
  // The red on grey ends up the same as the black on grey above, as the foreground colour is
  // discarded.
  EXPECT_EQ(shown.at(3, 1), (GridCell{U'c', 0, plain | DEFAULT_REVERSED}));
  EXPECT_EQ(shown.at(4, 1), (GridCell{U'd', 0, plain}));
  EXPECT_EQ(shown.at(5, 1), (GridCell{U' ', 0, plain}));
  EXPECT_EQ(shown.at(80, 25), (GridCell{U' ', 0, plain}));
}

TEST(ScreenGrid, AsSeenABlankHasNoForeground) {
  ScreenGrid grid = blank_grid(25, dos_attribute(14, 1));
  put_utf8(grid, 1, 1, "a", dos_attribute(14, 1));
  // Gives a blank an unmapped foreground, which has to go along with its foreground number.
  grid.at(2, 1).unmapped = FOREGROUND_DEFAULT;
  ScreenGrid seen = as_seen(grid);
  EXPECT_EQ(seen.at(1, 1), (GridCell{U'a', dos_attribute(14, 1)}));
  // 0x1E loses its low half and becomes 0x10; the letter beside it keeps its colour.
  EXPECT_EQ(seen.at(2, 1), (GridCell{U' ', dos_attribute(0, 1)}));
  EXPECT_EQ(seen.at(3, 1), (GridCell{U' ', dos_attribute(0, 1)}));
}

TEST(ScreenGrid, TextShowsNumberedRows) {
  ScreenGrid grid = blank_grid(2, GREY);
  put_utf8(grid, 1, 2, "╚═╝", GREY);
  // Three glyphs and 77 blanks make 80 columns, though the glyphs take nine bytes. The first
  // character of each line is the mark, a blank here.
  EXPECT_EQ(grid_text(grid), "   1|" + std::string(80, ' ') + "|\n   2|╚═╝" + std::string(77, ' ') + "|\n");
}

TEST(ScreenGridDifferences, EqualScreensHaveNone) {
  ScreenGrid a = blank_grid(25, YELLOW_ON_BLUE);
  put_utf8(a, 5, 5, "Hola", GREY);
  EXPECT_EQ(describe_differences(a, a), "");
}

TEST(ScreenGridDifferences, ShowBothScreensAndEachDifferingCell) {
  ScreenGrid expected = blank_grid(25, GREY);
  put_utf8(expected, 1, 3, "Hola", YELLOW_ON_BLUE);
  ScreenGrid actual = expected;
  actual.at(2, 3) = GridCell{U'ñ', YELLOW_ON_BLUE};
  // Keeps the letter and changes the colours alone, so the cell differs through its attribute and
  // unmapped bits.
  actual.at(4, 3) = GridCell{U'a', 0, FOREGROUND_DEFAULT | BACKGROUND_OTHER};

  std::string text = describe_differences(expected, actual);
  size_t expected_at = text.find("Expected screen:\n");
  size_t actual_at = text.find("Actual screen:\n");
  // Both headings must be found first, since npos would make the comparison of their positions
  // meaningless.
  ASSERT_NE(expected_at, std::string::npos) << text;
  ASSERT_NE(actual_at, std::string::npos) << text;
  EXPECT_LT(expected_at, actual_at);
  // The differing row is marked in both printouts; 76 blanks follow the four letters.
  EXPECT_NE(text.find("*  3|Hola" + std::string(76, ' ') + "|"), std::string::npos) << text;
  EXPECT_NE(text.find("*  3|Hñla" + std::string(76, ' ') + "|"), std::string::npos) << text;
  // Row 4 is equal, so it has a blank where a mark would be.
  EXPECT_NE(text.find("   4|"), std::string::npos) << text;
  EXPECT_NE(text.find("2 cells differ"), std::string::npos) << text;
  EXPECT_NE(text.find("(2,3) expected 'o' U+006F fg 14 bg 1, actual 'ñ' U+00F1 fg 14 bg 1"), std::string::npos)
      << text;
  EXPECT_NE(text.find("(4,3) expected 'a' U+0061 fg 14 bg 1, actual 'a' U+0061 fg default bg other"),
            std::string::npos)
      << text;
}

TEST(ScreenGridDifferences, ListOfCellsIsCapped) {
  ScreenGrid expected = blank_grid(25, GREY);
  // The blanks differ in colour, so all 25 * 80 = 2000 cells count as different.
  ScreenGrid actual = blank_grid(25, YELLOW_ON_BLUE);
  std::string text = describe_differences(expected, actual);
  EXPECT_NE(text.find("2000 cells differ"), std::string::npos) << text;
  EXPECT_NE(text.find("... and 1960 more"), std::string::npos) << text;
  // The 40 listed cells are columns 1 to 40 of row 1, so no cell of row 2 may appear.
  EXPECT_EQ(text.find("(1,2)"), std::string::npos);
}

TEST(ScreenGridDifferences, DifferentHeightsAreReported) {
  // The shared 25 rows are equal, so the height alone makes these screens differ.
  ScreenGrid expected = blank_grid(25, GREY);
  ScreenGrid actual = blank_grid(30, GREY);
  std::string text = describe_differences(expected, actual);
  EXPECT_NE(text.find("Expected 25 rows, actual 30."), std::string::npos) << text;
  // The taller screen is printed in full, down to the rows the other lacks.
  EXPECT_NE(text.find("  30|"), std::string::npos) << text;
}

}  // namespace
