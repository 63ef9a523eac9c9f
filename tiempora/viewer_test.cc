// The viewer's screens and ways out, driven headless with scripted keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "console/taps.h"
#include "tests/support/captured_output.h"
#include "tiempora/test_support.h"

namespace {
const std::string ENTER = "\r", ESCAPE = "\x1b";
const std::string TO_MENU = "\r\r";  // Enter on screen 1, any key but Escape on screen 2
// At the menu a scan code counts as a character: 0x48 is 'H' and 0x50 is 'P', both menu letters,
// while 0x3B is ';', which is none.
constexpr int SCAN_UP = 0x48, SCAN_DOWN = 0x50, SCAN_F1 = 0x3B;

// Compares with the grid the last run left behind, so call it after run_viewer. The differences
// come as text and are checked against "", so a failure prints which cells differ.
void expect_screen(const ScreenGrid& expected) {
  EXPECT_EQ(describe_differences(expected, current_grid()), "");
}

TEST(ViewerScreens, IntroductionScreensAndMenu) {
  ScratchFolder folder;
  struct Case {
    const char* what;
    std::string keys;
    ScreenGrid expected;
  } cases[] = {
      {"screen 1", "", intro_1_screen()},
      {"screen 1 ignores every key but Enter", "x\x1b \x03\n", intro_1_screen()},
      {"screen 2", ENTER, intro_2_screen()},
      {"any key but Escape on screen 2 leads to the menu", "\r ", menu_screen()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No vectors means the viewer was still waiting for a key when the script ran out. For screen
    // 1 this also shows that the Escape among the ignored keys did not leave.
    EXPECT_TRUE(run_viewer(c.keys, Exec::replaces).vectors.empty());
    expect_screen(c.expected);
  }
}

// G and H (and O and P) are expected to be one screen: both are compared
// with the same picture.
TEST(ViewerScreens, EachLetterInEitherCaseShowsItsFormScreen) {
  ScratchFolder folder;
  std::vector<RecordTexts> records = full_fixture();
  folder.write("tiempora.dta", data_file(records));
  // The lower-case form is the same offset from 'a': 'C' is 67, and 67 - 65 + 97 gives 99, 'c'.
  for (char key : form_keys())
    for (char typed : {key, static_cast<char>(key - 'A' + 'a')}) {
      SCOPED_TRACE(std::string("key ") + typed);
      run_viewer(TO_MENU + typed, Exec::replaces);
      // Letters and records don't run in step, as G and H share a record and so do O and P: H, the
      // eighth letter, has record 6, and P, the sixteenth, has record 13.
      expect_screen(form_screen(key, records[static_cast<size_t>(record_of_key(key))]));
    }
}

TEST(ViewerScreens, FormScreenWaitsForEnterOnlyAndLeavesItsOverflowOutsideTheBlanking) {
  ScratchFolder folder;
  std::vector<RecordTexts> records = full_fixture();
  folder.write("tiempora.dta", data_file(records));
  ScreenGrid form_a = form_screen('A', records[0]);

  // Each of the three keys would do something at the menu: Escape would leave, b would open
  // another form and Ctrl-C would ring. An unchanged A form shows that none of them got through.
  run_viewer(TO_MENU + "A" + ESCAPE + "b\x03", Exec::replaces);
  expect_screen(form_a);

  // Full fields run past column 74 and wrap into columns 1 to 6 of the next
  // row: the blanking reaches neither, so that stays on the menu.
  run_viewer(TO_MENU + "A" + ENTER, Exec::replaces);
  expect_screen(menu_over(form_a));
}

TEST(ViewerScreens, InvalidKeyRingsAndItsMessageStaysForTheRun) {
  ScratchFolder folder;
  std::vector<RecordTexts> records = full_fixture();
  folder.write("tiempora.dta", data_file(records));
  ScreenGrid menu = with_invalid_key_message(menu_screen());
  // Drawn over the menu that already has the message, since a form screen opened after an invalid
  // key must still show it.
  ScreenGrid form_a = form_screen('A', records[0], menu);
  struct Case {
    std::string keys;
    ScreenGrid expected;
    // Only invalid menu keys count. In Z, A, Enter, 1 the bell rings for Z and for 1, but not for
    // opening or closing the form, so 2. In the last case Ctrl-C, r (the letter after Q) and Enter
    // are all invalid at the menu, so 3.
    int bells;
  } cases[] = {
      {TO_MENU + "Z", menu, 1},
      {TO_MENU + "Z" + "A", form_a, 1},
      {TO_MENU + "Z" + "A" + ENTER, menu_over(form_a), 1},
      {TO_MENU + "Z" + "A" + ENTER + "1", menu_over(form_a), 2},
      {TO_MENU + "\x03" + "r" + ENTER, menu, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    run_viewer(c.keys, Exec::replaces);
    expect_screen(c.expected);
    // The expected counts are for one run each, not running totals, so every run has to start
    // counting from 0.
    EXPECT_EQ(headless_bells(), c.bells);
  }
}

// A key without a character code gives 0, and its scan code as the next key.
TEST(ViewerScreens, KeyWithoutACharacterCode) {
  ScratchFolder folder;
  std::vector<RecordTexts> records = full_fixture();
  folder.write("tiempora.dta", data_file(records));
  ScreenGrid menu = with_invalid_key_message(menu_screen());
  struct Case {
    const char* what;
    std::string before;
    int scan;
    // On screen 2 the 0 is just a key that isn't Escape, so H's form is expected over a plain
    // menu. At the menu the 0 has already put up the message, so the other two pictures include
    // it.
    ScreenGrid expected;
    int bells;
  } cases[] = {
      {"on screen 2 its 0 goes on, and Up's scan code 0x48 selects H", ENTER, SCAN_UP,
       form_screen('H', records[6]), 0},
      {"at the menu its 0 is invalid, and Down's scan code 0x50 selects P", TO_MENU, SCAN_DOWN,
       form_screen('P', records[13], menu), 1},
      {"at the menu F1's 0 and its scan code 0x3B are both invalid", TO_MENU, SCAN_F1, menu, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run_viewer_extended(c.before, c.scan, "", Exec::replaces);
    expect_screen(c.expected);
    EXPECT_EQ(headless_bells(), c.bells);
  }
}

// The key a tap on the cell gives, or -1 for none.
int tapped_key(int column, int row) {
  // Columns and rows count from 1, as in gotoxy: the screen's corners are 1,1 and 80,25. A cell
  // outside every region gives null.
  const TapRegion* region = tap_region_at(column, row);
  return region ? region->code : -1;
}

TEST(ViewerTaps, ATapOnATensesRowsGivesItsLetter) {
  ScratchFolder folder;
  run_viewer(TO_MENU, Exec::replaces);
  for (char key : form_keys()) {
    CellPlace letter = menu_letter_cell(key);
    SCOPED_TRACE(std::string("tense ") + key);
    // Rows start at 1, so a row of 0 would be no cell to tap; the test stops here instead of
    // failing on both taps below.
    ASSERT_GT(letter.row, 0);
    // The second tap lands 20 columns to the right of the letter, to show that the whole row
    // answers and not just the letter's cell.
    for (int column : {letter.column, letter.column + 20}) EXPECT_EQ(tapped_key(column, letter.row), key);
  }
  // On row 8 the left column of tenses answers from 5 to 41 and the right one from 42 to 74, with
  // no gap between them. Columns 4 and 75 are therefore the first cells outside, and a change to
  // the menu's layout must move these numbers too.
  struct Case {
    int column, row, key;
  } cases[] = {
      {14, 17, 'I'}, {14, 19, 'J'}, {48, 9, 'K'}, {48, 18, 'P'},  // the bracketed lines below a tense
      {5, 8, 'A'},   {41, 8, 'A'},  {42, 8, 'K'}, {74, 19, 'Q'},  // the columns' edges
      {4, 8, -1},    {75, 8, -1},   {30, 20, -1}, {30, 7, -1},    // the frame, blank rows
      {30, 21, -1},  {30, 22, KEY_CODE_ESCAPE},  {30, 24, -1},    // the prompt's lines, the shadow
  };
  for (const Case& c : cases) EXPECT_EQ(tapped_key(c.column, c.row), c.key) << c.column << "," << c.row;
}

TEST(ViewerTaps, ATapGoesOnFromTheIntroductionAndAFormScreen) {
  ScratchFolder folder;
  struct Case {
    const char* what;
    std::string keys;
    // Regions belong to the screen on show. Cell 40,10 gives Enter on a form screen, and once
    // Enter has closed the form the menu's own regions must be back, so 10,10 gives C.
    int column, row, key;
  } cases[] = {
      {"screen 1", "", 1, 1, KEY_CODE_ENTER},
      {"screen 1, anywhere", "", 80, 25, KEY_CODE_ENTER},
      {"screen 2", ENTER, 40, 10, KEY_CODE_ENTER},
      {"screen 2, its Escape line", ENTER, 40, 18, KEY_CODE_ESCAPE},
      {"a form screen", TO_MENU + "c", 40, 10, KEY_CODE_ENTER},
      {"the menu again after a form screen", TO_MENU + "c\r", 10, 10, 'C'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run_viewer(c.keys, Exec::replaces);
    EXPECT_EQ(tapped_key(c.column, c.row), c.key);
  }
}

TEST(ViewerExits, EveryWayOutHandsOffWithItsVector) {
  ScratchFolder folder;  // no tiempora.dta: leaving at the first menu never looks for it
  struct Case {
    const char* what;
    std::string keys;
    Exec exec;
    // The vectors in the order they are tried. On screen 2 and at the first menu the section
    // vector goes first; when that fails, preview_verb_forms returns and tiempora_main tries the
    // plain one. After any other menu key only the plain vector is used.
    std::vector<MenuArgs> vectors;
    ScreenGrid screen_left;
  } cases[] = {
      {"Escape on screen 2", ENTER + ESCAPE, Exec::replaces, {SECTION_ARGS}, intro_2_screen()},
      {"Escape on screen 2, menu program missing", ENTER + ESCAPE, Exec::fails, {SECTION_ARGS, PLAIN_ARGS},
       intro_2_screen()},
      {"Escape at the first menu", TO_MENU + ESCAPE, Exec::replaces, {SECTION_ARGS}, menu_screen()},
      {"Escape at the first menu, menu program missing", TO_MENU + ESCAPE, Exec::fails, {SECTION_ARGS, PLAIN_ARGS},
       empty_panel_screen()},
      {"Escape at a later menu", TO_MENU + "q" + ENTER + ESCAPE, Exec::replaces, {PLAIN_ARGS}, {}},
      {"Escape at a later menu, menu program missing", TO_MENU + "q" + ENTER + ESCAPE, Exec::fails, {PLAIN_ARGS},
       {}},
      {"Escape after an invalid key", TO_MENU + "?" + ESCAPE, Exec::replaces, {PLAIN_ARGS}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stays -1 unless tiempora_main returns, which tells a hand-off that replaced the program from
    // one that failed and gave 0.
    int status = -1;
    HandOffs handoffs;
    std::string errors = capture_output([&] { handoffs = run_viewer(c.keys, c.exec, &status); }).err;
    EXPECT_EQ(handoffs.vectors, c.vectors);
    // Cases with {} as their screen have no cells and skip the comparison.
    if (!c.screen_left.cells.empty()) expect_screen(c.screen_left);
    if (c.exec == Exec::replaces) {
      EXPECT_EQ(status, -1);
      EXPECT_EQ(errors, "");
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_FALSE(console_active()) << "the terminal is restored before the message";
      EXPECT_TRUE(errors.starts_with("tiempora: ")) << errors;
      EXPECT_NE(errors.find("ardel.exe"), std::string::npos) << errors;
      // The first newline must also be the last character. Empty text would pass this check, as
      // npos equals 0 - 1 in size_t, so the starts_with check above is needed with it.
      EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
    }
  }
}

TEST(ViewerExits, ScanCodeOfEscapeAfterAnExtendedKeyLeavesALaterMenu) {
  ScratchFolder folder;
  // 27 is Escape's character code, sent here as a scan code. The leading 0 comes first as an
  // invalid key and rings the one bell, so the menu is a later one by the time 27 arrives, and the
  // plain vector is used instead of the section one.
  EXPECT_EQ(run_viewer_extended(TO_MENU, 27, "", Exec::replaces).vectors, std::vector<MenuArgs>{PLAIN_ARGS});
  EXPECT_EQ(headless_bells(), 1);
}

}  // namespace
