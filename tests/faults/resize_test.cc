// Hundreds of window-size changes, above and below 80 × 24, while the
// programs show a screen, with a key typed in the middle of the storm while
// the notice shows and another once the window is big enough: no crash, the
// size notice while the window is too small, and the right screen (the
// second key taken once, the first never) when it is big enough again.
// Ctrl-C at the notice ends either program. And the console follows the
// window: grown after the notice, shrunk while running, shrunk below
// 80 × 24 and back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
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
constexpr int MIN_ROWS_SHOWN = 24;  // the window's least height without the notice
const std::string NOTICE = "Please make the window at least 80";

bool shows_notice(const ScreenGrid& grid) {
  for (int row = 1; row <= grid.rows; ++row)
    if (row_text(grid, row).find(NOTICE) != std::string::npos) return true;
  return false;
}

using ScreenTest = std::function<bool(const ScreenGrid&)>;

// The first rows of `grid` equal `expected`: the viewer keeps its layout on
// a taller window.
ScreenTest top_equals(const ScreenGrid& expected) {
  return [expected](const ScreenGrid& grid) {
    return grid.rows >= expected.rows && std::equal(expected.cells.begin(), expected.cells.end(), grid.cells.begin());
  };
}

// A pager page through resizes of at least 80 × 24: its first 23 rows, which
// always fit, and its prompt on the last row.
ScreenTest page_kept(const ScreenGrid& page) {
  return [page](const ScreenGrid& grid) {
    if (grid.rows < MIN_ROWS_SHOWN) return false;
    for (int row = 1; row < MIN_ROWS_SHOWN; ++row)
      for (int column = 1; column <= 80; ++column)
        if (!(grid.at(column, row) == page.at(column, row))) return false;
    for (int column = 1; column <= 80; ++column)
      if (!(grid.at(column, grid.rows) == page.at(column, page.rows))) return false;
    return true;
  };
}

// Sizes at random, most of them too small in one direction or both; midway
// `dropped` is typed once the notice shows and `key` once the screen is back
// (`before` holds).
void resize_storm(Session* session, std::mt19937& random, const std::string& dropped, const std::string& key,
                  const ScreenTest& before) {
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
      EXPECT_TRUE(await_screen_where(session, before));
      type_bytes(session, key);
    }
    if (i % RESIZES_BETWEEN_PAUSES == 0) std::this_thread::sleep_for(PAUSE);
  }
}

// Storms the window, with `dropped` and `key` typed midway on `before`, then
// shrinks it below 80 × 24 and grows it past and back to 80 × 25; `after`
// holds for the screen the key leads to.
void weather_storm(Session* session, uint32_t seed, const std::string& dropped, const std::string& key,
                   const ScreenTest& before, const ScreenTest& after) {
  std::mt19937 random(seed);
  resize_storm(session, random, dropped, key, before);
  resize_terminal(session, SMALL_ROWS, SMALL_COLS);
  EXPECT_TRUE(await_screen_where(session, shows_notice)) << "no size notice";
  resize_terminal(session, BIG_ROWS, BIG_COLS);
  EXPECT_TRUE(await_screen_where(session, after)) << grid_text(current_screen(session));
  resize_terminal(session, 25, 80);
  EXPECT_TRUE(await_screen_where(session, after)) << grid_text(current_screen(session));
}

TEST(ResizeStorm, ViewerFormScreenComesBackWithTheKeyTakenOnce) {
  ScopedSession session(viewer_session(EMPTY_DATA));
  ScreenGrid menu = viewer_menu(session);
  ScreenGrid form = form_screen('A', {}, menu);

  weather_storm(session, 1, "b\r", "a", top_equals(menu), top_equals(form));
  EXPECT_TRUE(screen_shown(session, form));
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

  // The second page has as many lines as the window had rows less one when
  // the key was read; its first 23 always show.
  weather_storm(session, 2, " ", " ", page_kept(pages[0]), page_kept(pages[1]));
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

namespace {
// A program's first screen at a window's height, and what the window's
// resizes and the next key make of it.
struct Program {
  const char* name;
  SessionOptions options;
  std::string key;
  ScreenGrid (*first)(int rows);
  // The first screen drawn at `from` rows after the window became `to` rows.
  ScreenGrid (*resized)(int from, int to);
  // The screen the key leads to at `rows` rows, after a first screen drawn at
  // `first_rows`.
  ScreenGrid (*next)(int rows, int first_rows);
};

ScreenGrid viewer_intro(int rows) { return with_rows(intro_1_screen(), rows, SCREEN_COLOURS); }
ScreenGrid pager_first(int rows) { return pager_screen(rows, numbered_page(1, rows - 1, MORE_PROMPT)); }

// The viewer keeps its layout, rows past 25 blue; the pager's page on screen
// keeps what fits, its prompt on the last row, and its next page takes the
// new height.
const Program PROGRAMS[] = {
    {"viewer", viewer_session(EMPTY_DATA), "\r", viewer_intro, [](int, int to) { return viewer_intro(to); },
     [](int rows, int) { return with_rows(intro_2_screen(), rows, SCREEN_COLOURS); }},
    {"pager", pager_session(numbered_lines(1, 200)), " ", pager_first,
     [](int from, int to) { return pager_page_resized(pager_first(from), to); },
     [](int rows, int first_rows) {
       return pager_screen(rows, numbered_page(first_rows, first_rows + rows - 2, MORE_PROMPT));
     }},
};

// The notice asks for the least window the programs take.
bool shows_least_size(const ScreenGrid& grid) { return grid_text(grid).find("80 × 24") != std::string::npos; }

void start_at(SessionOptions& options, int rows, int cols) {
  options.rows = rows;
  options.cols = cols;
}

// A 71 × 22 start grown to 100 × 33 fills 33 rows.
TEST(WindowResize, GrownAfterTheNoticeTheProgramFillsTheWindow) {
  for (Program program : PROGRAMS) {
    SCOPED_TRACE(program.name);
    start_at(program.options, 22, 71);
    ScopedSession s(program.options);
    ASSERT_TRUE(await_screen_where(s, shows_least_size)) << grid_text(current_screen(s));
    resize_terminal(s, 33, 100);
    EXPECT_TRUE(screen_shown(s, program.resized(24, 33)));
    type_bytes(s, program.key);
    EXPECT_TRUE(screen_shown(s, program.next(33, 24)));
  }
}

// 80 × 50 shrunk to 80 × 30: no notice, and the next key acts (the pager's
// next page has its prompt on row 30).
TEST(WindowResize, ShrunkWhileRunningTheProgramGoesOnAtTheNewSize) {
  for (Program program : PROGRAMS) {
    SCOPED_TRACE(program.name);
    start_at(program.options, 50, 80);
    ScopedSession s(program.options);
    ASSERT_TRUE(screen_shown(s, program.first(50)));
    resize_terminal(s, 30, 80);
    EXPECT_TRUE(screen_shown(s, program.resized(50, 30)));
    type_bytes(s, program.key);
    EXPECT_TRUE(screen_shown(s, program.next(30, 50)));
  }
}

// Below 80 × 24 the notice, and the screen as it was when the window is as
// big as before; grown further, the screen follows.
TEST(WindowResize, ShrunkBelowTheLeastAndBackTheScreenReturns) {
  for (Program program : PROGRAMS) {
    SCOPED_TRACE(program.name);
    start_at(program.options, 30, 80);
    ScopedSession s(program.options);
    ASSERT_TRUE(screen_shown(s, program.first(30)));
    resize_terminal(s, 20, 70);
    EXPECT_TRUE(await_screen_where(s, shows_least_size)) << grid_text(current_screen(s));
    resize_terminal(s, 30, 80);
    EXPECT_TRUE(screen_shown(s, program.first(30)));
    resize_terminal(s, 40, 80);
    EXPECT_TRUE(screen_shown(s, program.resized(30, 40)));
    type_bytes(s, program.key);
    EXPECT_TRUE(screen_shown(s, program.next(40, 30)));
  }
}
}  // namespace
