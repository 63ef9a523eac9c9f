// Files of random bytes shown by the real programs: every byte must show as
// its glyph, exactly where an independent model of the program puts it, and
// nothing in the data may reach the terminal as a command: no control code,
// no string command, no title, no cursor move, no mode left changed.
#include <gtest/gtest.h>

#include <random>

#include "tests/faults/fault_session.h"
#include "tests/faults/hostile.h"
#include "tests/faults/terminal_state.h"
#include "tests/harness/screen_assert.h"
#include "tests/model/menu_program.h"
#include "tests/model/pager_screens.h"
#include "tests/model/viewer_screens.h"

namespace {
constexpr int ROWS = 25, COLS = 80;
constexpr int PAGER_SEED_GROUPS = 4, PAGER_SEEDS_PER_GROUP = 3;
constexpr int VIEWER_SEED_GROUPS = 3, VIEWER_SEEDS_PER_GROUP = 2;
constexpr size_t PAGER_FILE_MIN = 1500, PAGER_FILE_SPREAD = 3500;

// The checks every run ends with: nothing but drawing reached the terminal,
// and the terminal was left as it was found.
void expect_only_drawing(Session* session) {
  EXPECT_EQ(commands_beyond_drawing(output_bytes(session), 0), "");
  EXPECT_EQ(stray_control_codes(output_bytes(session)), "");
  EXPECT_EQ(terminal_state(output_bytes(session), ROWS, COLS).title_changes, 0);
  EXPECT_EQ(bells_rung(session), 0);
  EXPECT_TRUE(modes_restored(session));
}

// The cursor where the program left it: at column `col`, row `row` (1-based).
::testing::AssertionResult cursor_at(Session* session, int col, int row) {
  TerminalState state = terminal_state(output_bytes(session), ROWS, COLS);
  if (state.cursor_row == row - 1 && state.cursor_col == col - 1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << describe(state) << ", not at row " << row << ", column " << col;
}

class HostileTextFile : public ::testing::TestWithParam<int> {};

TEST_P(HostileTextFile, EveryByteShowsAsItsGlyphOnEveryPage) {
  for (int n = 0; n < PAGER_SEEDS_PER_GROUP; ++n) {
    int seed = GetParam() * PAGER_SEEDS_PER_GROUP + n;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(static_cast<uint32_t>(seed));
    std::string file = hostile_bytes(random, PAGER_FILE_MIN + random() % PAGER_FILE_SPREAD, false);
    if (seed % 2) file += "\x1a" + hostile_bytes(random, PAGER_FILE_MIN, true);  // never shown
    std::vector<ScreenGrid> pages = pager_pages(file, ROWS);
    ScopedSession session(pager_session(file));
    for (size_t page = 0; page < pages.size(); ++page) {
      SCOPED_TRACE("page " + std::to_string(page + 1) + " of " + std::to_string(pages.size()));
      ASSERT_TRUE(screen_shown(session, pages[page]));
      EXPECT_TRUE(cursor_at(session, 1, 1));  // where each page's set_text_position put it
      type_bytes(session, " ");
    }
    EXPECT_EQ(menu_program_args(session), SECTION_ARGS);
    expect_only_drawing(session);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostileTextFile, ::testing::Range(0, PAGER_SEED_GROUPS));

class HostileDataFile : public ::testing::TestWithParam<int> {};

TEST_P(HostileDataFile, EveryFieldByteShowsAsItsGlyphOnEveryFormScreen) {
  for (int n = 0; n < VIEWER_SEEDS_PER_GROUP; ++n) {
    int seed = GetParam() * VIEWER_SEEDS_PER_GROUP + n;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(static_cast<uint32_t>(1000 + seed));
    std::string dta = hostile_bytes(random, DATA_FILE_BYTES - 500 + random() % 1000, true);
    ScopedSession session(viewer_session(dta));
    ScreenGrid expected = viewer_menu(session);
    for (char letter : form_keys()) {
      SCOPED_TRACE(std::string("screen ") + letter);
      expected = form_screen(letter, record_texts(dta, record_of_key(letter)), expected);
      type_bytes(session, std::string(1, letter));
      ASSERT_TRUE(screen_shown(session, expected));
      EXPECT_TRUE(cursor_at(session, 52, 21));  // after "Press ENTER to continue."
      // Enter brings the menu back over the panel's interior; what a long
      // field wrote outside it stays.
      expected = menu_over(expected);
      type_bytes(session, "\r");
      ASSERT_TRUE(screen_shown(session, expected));
    }
    type_bytes(session, "\x1b");
    EXPECT_EQ(menu_program_args(session), PLAIN_ARGS);
    expect_only_drawing(session);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostileDataFile, ::testing::Range(0, VIEWER_SEED_GROUPS));
}  // namespace
