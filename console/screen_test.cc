/*
 * Drives the console through its calls on the headless backend and checks cells, colours, cursor,
 * bells and frames afterwards. Each test starts the console afresh with headless_start, which
 * resets the screen to light grey on black, empties the key script and zeroes the counts, so no
 * test depends on what an earlier one drew. Keys are queued before getch reads them, and the
 * resize test also registers a handler that records what it is told.
 */
#include <gtest/gtest.h>

#include "console/backend.h"
#include "console/console.h"
#include "console/headless.h"
#include "console/screen.h"

namespace {

TEST(Screen, CprintfWritesLiterallyInCurrentColours) {
  headless_start();
  textcolor(14);
  textbackground(1);
  gotoxy(3, 2);
  // The five characters go to columns 3 to 7, leaving the cursor at 8; the text is not read as a
  // format.
  cprintf("%d %s");
  EXPECT_EQ(headless_row(2).substr(0, 8), "  %d %s ");
  EXPECT_EQ(headless_attribute(3, 2), 0x1E);
  EXPECT_EQ(headless_attribute(2, 2), 0x07);  // untouched cell keeps the start colours
  EXPECT_EQ(screen().cursor_x, 8);
}

TEST(Screen, ColourValuesAreMaskedToTheirBits) {
  headless_start();
  textcolor(0x1F4);     // foreground keeps its low four bits
  textbackground(0xF);  // background its low three: no blink bit
  cprintf("x");
  // 0x1F4 & 15 is 4 and 0xF & 7 is 7, so the byte is 7 << 4 | 4.
  EXPECT_EQ(headless_attribute(1, 1), 0x74);
}

TEST(Screen, WrapsPastColumn80AndScrollsPastTheLastRow) {
  headless_start();
  gotoxy(79, 1);
  cprintf("abc");
  EXPECT_EQ(headless_row(1).substr(78), "ab");
  EXPECT_EQ(headless_row(2)[0], 'c');

  gotoxy(1, 25);
  textbackground(4);
  cprintf(std::string(80, 'z').c_str());  // filling the last row scrolls at once
  EXPECT_EQ(headless_row(24), std::string(80, 'z'));
  EXPECT_EQ(headless_row(25), std::string(80, ' '));
  EXPECT_EQ(headless_attribute(1, 25), 0x47);  // the new row is blank in the current colours
  EXPECT_EQ(headless_row(1)[0], 'c');          // row 2 moved up
  EXPECT_EQ(screen().cursor_x, 1);
  EXPECT_EQ(screen().cursor_y, 25);
}

TEST(Screen, BellNeitherFillsACellNorMovesTheCursor) {
  headless_start();
  gotoxy(10, 5);
  cprintf("a\ab\a");
  EXPECT_EQ(headless_row(5).substr(9, 3), "ab ");
  EXPECT_EQ(headless_bells(), 2);
  EXPECT_EQ(headless_frames(), 2);  // each bell is preceded by a frame
  EXPECT_EQ(screen().cursor_x, 12);
}

TEST(Screen, EveryByteButBellAndNulIsStoredAsItIs) {
  headless_start();
  std::string all;
  for (int code = 1; code < 256; ++code)
    if (code != 7) all += static_cast<char>(code);
  cprintf(all.c_str());
  const uint8_t* cells = screen_cells();
  size_t i = 0;
  // The 254 characters end in row 4, so nothing scrolls and character i stays in cell i.
  for (char expected : all) EXPECT_EQ(cells[2 * i++], static_cast<unsigned char>(expected));
  EXPECT_EQ(headless_bells(), 0);
}

TEST(Screen, GlyphWritesShowTheBellCharacterAndNulAsCells) {
  headless_start();
  cprint_glyphs("a\a\0b", 4);
  // The explicit length keeps the zero byte from ending the expected string.
  EXPECT_EQ(headless_row(1).substr(0, 5), std::string("a\a\0b ", 5));
  EXPECT_EQ(headless_bells(), 0);
  EXPECT_EQ(screen().cursor_x, 5);
}

TEST(Screen, OffScreenPositionsAreIgnored) {
  struct Case {
    int x, y;
  } cases[] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-5, -5}, {100000, 3}};
  for (const Case& c : cases) {
    headless_start();
    gotoxy(7, 9);
    gotoxy(c.x, c.y);
    EXPECT_EQ(screen().cursor_x, 7) << c.x << "," << c.y;
    EXPECT_EQ(screen().cursor_y, 9) << c.x << "," << c.y;
    set_text_position(c.y, c.x);
    EXPECT_EQ(screen().cursor_x, 7);
  }
}

TEST(Screen, TallerConsoleAcceptsItsRowsAndClearsThemAll) {
  headless_start(40);
  EXPECT_EQ(screen_rows(), 40);
  set_background_color(1);
  set_text_color(14);
  clear_screen();
  EXPECT_EQ(headless_attribute(80, 40), 0x1E);
  set_text_position(40, 80);
  EXPECT_EQ(screen().cursor_y, 40);
  EXPECT_EQ(screen().cursor_x, 80);
}

TEST(Screen, ClrscrBlanksInCurrentColoursAndHomesTheCursor) {
  headless_start();
  gotoxy(5, 5);
  cprintf("x");
  textbackground(1);
  clrscr();
  EXPECT_EQ(headless_row(5), std::string(80, ' '));
  // The foreground is still 7 from the start: 1 << 4 | 7.
  EXPECT_EQ(headless_attribute(5, 5), 0x17);
  EXPECT_EQ(screen().cursor_x, 1);
  EXPECT_EQ(screen().cursor_y, 1);
}

TEST(Keys, ExtendedKeyGivesZeroThenItsScanCode) {
  headless_start();
  headless_type("a");
  // One queued key, but two getch calls read it: 0, then 72.
  headless_type_extended(72);
  headless_type("\r");
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 72);
  EXPECT_EQ(getch(), 13);
  EXPECT_THROW(getch(), KeysExhausted);
}

TEST(Keys, CtrlCIsCode3UnlessBreakEndsTheProgram) {
  headless_start();
  headless_type("\x03");
  EXPECT_EQ(getch(), 3);
}

// The statement runs in a child process, so neither the exit nor the break setting reaches the
// other tests.
TEST(KeysDeathTest, CtrlCEndsTheProgramWithStatus130WhenBreakIsOn) {
  EXPECT_EXIT(
      {
        headless_start();
        console_set_break_ends_program(true);
        headless_type("\x03");
        getch();
      },
      testing::ExitedWithCode(130), "");
}

}  // namespace

namespace {
int resized_from = 0, resized_to = 0;
void note_resize(int old_rows, int new_rows) {
  resized_from = old_rows;
  resized_to = new_rows;
}
}  // namespace

// The row count follows the window: rows added are blanks in the colours of
// the old last row's first cell, the cursor stays on the screen, and the
// program hears of each change once.
TEST(Screen, ResizeFollowsTheWindowAndTellsTheProgram) {
  headless_start(25);
  console_on_resize(note_resize);
  textbackground(1);
  clrscr();
  gotoxy(1, 25);
  textbackground(4);
  cprintf("last");
  // On growing to 30, row 25 starts with the l of "last", written on background 4, hence 0x47.
  // Back at 24, the last row is one that clrscr blanked on background 1, so growing to 255 adds
  // 0x17 although the current background is still 4. A window of 10 is clamped to 24, the count
  // already in force, so the handler hears nothing.
  struct Step {
    int rows;         // the window's
    int shown_rows;   // the console's
    int from, to;     // what the handler heard; 0: nothing
    int added_colour;  // of the first row added, when rows were added
  } steps[] = {{30, 30, 25, 30, 0x47}, {30, 30, 0, 0, 0}, {24, 24, 30, 24, 0},
               {10, 24, 0, 0, 0},      {300, MAX_TEXT_ROWS, 24, MAX_TEXT_ROWS, 0x17}};
  for (const Step& step : steps) {
    int old_rows = screen_rows();
    // Zeroed before each resize, so a handler not called leaves 0.
    resized_from = resized_to = 0;
    console_resize(step.rows);
    EXPECT_EQ(screen_rows(), step.shown_rows) << step.rows;
    EXPECT_EQ(resized_from, step.from) << step.rows;
    EXPECT_EQ(resized_to, step.to) << step.rows;
    EXPECT_LE(screen().cursor_y, screen_rows()) << step.rows;
    if (step.added_colour == 0) continue;
    EXPECT_EQ(headless_row(old_rows + 1), std::string(80, ' ')) << step.rows;
    EXPECT_EQ(headless_attribute(1, old_rows + 1), step.added_colour) << step.rows;
    EXPECT_EQ(headless_attribute(80, screen_rows()), step.added_colour) << step.rows;
  }
  // Unregisters the handler, so resizes in later tests do not reach it.
  console_on_resize(nullptr);
}
