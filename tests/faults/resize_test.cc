// Hundreds of window-size changes, above and below 80 × 25, while the
// programs show a screen, with a key typed in the middle of the storm while
// the notice shows and another once the window is big enough: no crash, the
// size notice while the window is too small, and the right screen (the
// second key taken once, the first never) when it is big enough again.
// Ctrl-C at the notice ends either program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <thread>

#include "tests/faults/fault_session.h"
#include "tests/harness/screen_assert.h"
#include "tests/model/menu_program.h"
#include "tests/model/pager_screens.h"
#include "tests/model/viewer_screens.h"

namespace {
constexpr int RESIZES = 300;
constexpr int RESIZES_BETWEEN_PAUSES = 10;  // a pause lets the program redraw mid-storm
constexpr auto PAUSE = std::chrono::milliseconds(1);
constexpr int MIN_ROWS = 8, MAX_ROWS = 50, MIN_COLS = 30, MAX_COLS = 160;
constexpr int SMALL_ROWS = 20, SMALL_COLS = 60;
constexpr int BIG_ROWS = 30, BIG_COLS = 100;
const std::string NOTICE = "Please make the window at least 80";

bool shows_notice(const ScreenGrid& grid) {
  for (int row = 1; row <= grid.rows; ++row)
    if (row_text(grid, row).find(NOTICE) != std::string::npos) return true;
  return false;
}

// The first rows of `grid` equal `expected`.
bool top_equals(const ScreenGrid& grid, const ScreenGrid& expected) {
  if (grid.rows < expected.rows) return false;
  return std::equal(expected.cells.begin(), expected.cells.end(), grid.cells.begin());
}

// Sizes at random, most of them too small in one direction or both; midway
// `dropped` is typed once the notice shows and `key` once the screen
// (`before`) is back.
void resize_storm(Session* session, std::mt19937& random, const std::string& dropped, const std::string& key,
                  const ScreenGrid& before) {
  for (int i = 0; i < RESIZES; ++i) {
    int rows = MIN_ROWS + static_cast<int>(random() % (MAX_ROWS - MIN_ROWS + 1));
    int cols = MIN_COLS + static_cast<int>(random() % (MAX_COLS - MIN_COLS + 1));
    resize_terminal(session, rows, cols);
    if (i == RESIZES / 2) {
      resize_terminal(session, SMALL_ROWS, SMALL_COLS);
      EXPECT_TRUE(await_screen_where(session, shows_notice)) << "no size notice midway";
      type_bytes(session, dropped);
      settle(session);  // read and dropped before the window grows
      resize_terminal(session, BIG_ROWS, BIG_COLS);
      EXPECT_TRUE(await_screen_where(session, [&](const ScreenGrid& g) { return top_equals(g, before); }));
      type_bytes(session, key);
    }
    if (i % RESIZES_BETWEEN_PAUSES == 0) std::this_thread::sleep_for(PAUSE);
  }
}

// Storms the window, with `dropped` and `key` typed midway on `before`, then
// shrinks it below 80 × 25 and grows it past and back to 80 × 25; `after` is
// the screen the key leads to.
void weather_storm(Session* session, uint32_t seed, const std::string& dropped, const std::string& key,
                   const ScreenGrid& before, const ScreenGrid& after) {
  std::mt19937 random(seed);
  resize_storm(session, random, dropped, key, before);
  resize_terminal(session, SMALL_ROWS, SMALL_COLS);
  EXPECT_TRUE(await_screen_where(session, shows_notice)) << "no size notice";
  resize_terminal(session, BIG_ROWS, BIG_COLS);
  EXPECT_TRUE(await_screen_where(session, [&](const ScreenGrid& g) { return top_equals(g, after); }))
      << describe_differences(after, current_screen(session));
  resize_terminal(session, 25, 80);
  EXPECT_TRUE(screen_shown(session, after));
}

TEST(ResizeStorm, ViewerFormScreenComesBackWithTheKeyTakenOnce) {
  ScopedSession session(viewer_session(EMPTY_DATA));
  ScreenGrid menu = viewer_menu(session);
  ScreenGrid form = form_screen('A', {}, menu);

  weather_storm(session, 1, "b\r", "a", menu, form);
  type_bytes(session, "\r");
  EXPECT_TRUE(screen_shown(session, menu));
  type_bytes(session, "\x1b");
  EXPECT_EQ(menu_program_args(session), PLAIN_ARGS);
  EXPECT_TRUE(modes_restored(session));
}

TEST(ResizeStorm, PagerPageComesBackWithTheKeyTakenOnce) {
  std::string file = numbered_lines(1, 24 * 5);
  std::vector<ScreenGrid> pages = pager_pages(file, 25);
  ScopedSession session(pager_session(file));
  ASSERT_TRUE(screen_shown(session, pages[0]));

  weather_storm(session, 2, " ", " ", pages[0], pages[1]);
  type_bytes(session, " ");
  EXPECT_TRUE(screen_shown(session, pages[2]));
  type_bytes(session, "\x1b");
  EXPECT_EQ(menu_program_args(session), SECTION_ARGS);
  EXPECT_TRUE(modes_restored(session));
}
TEST(SizeNotice, CtrlCEndsEitherProgramAndNoOtherKeyActs) {
  struct Case {
    const char* name;
    SessionOptions options;
    int marker_row;
    const char* marker;
  } cases[] = {
      {"viewer", viewer_session(EMPTY_DATA), 7, "There are fifteen tenses"},
      {"pager", pager_session(numbered_lines(1, 24 * 3)), 25, "... Press Any Key for More"},
  };
  for (const Case& c : cases) {
    ScopedSession session(c.options);
    ASSERT_TRUE(await_screen_where(session, shows(c.marker_row, c.marker))) << c.name;
    resize_terminal(session, SMALL_ROWS, SMALL_COLS);
    ASSERT_TRUE(await_screen_where(session, shows_notice)) << c.name;
    type_bytes(session, "\r\x1b \x1b");  // each would move on or end the program
    settle(session);
    type_bytes(session, "\x03");
    int status = await_exit(session);
    EXPECT_TRUE(exited_with(status, 130)) << c.name << ": wait status " << status;
    EXPECT_EQ(menu_program_args(session), std::vector<std::string>{}) << c.name;
    EXPECT_TRUE(modes_restored(session)) << c.name;
  }
}
}  // namespace
