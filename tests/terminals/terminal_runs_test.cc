// One run each for what a user meets outside the main paths: a window too
// small, tab stops a shell changed, a stopped and continued job, a data file
// that is a FIFO, a file that arrives slowly. Where the screen is the point,
// xterm.js reads the same output back too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <string>

#include "tests/model/pager_screens.h"
#include "tests/harness/screen_assert.h"
#include "tests/terminals/terminal_paths.h"
#include "tests/terminals/xterm_js.h"
#include "tests/model/viewer_screens.h"
#include "tests/support/files.h"

namespace {
bool shows_text(const ScreenGrid& screen, const std::string& text) { return grid_text(screen).find(text) != std::string::npos; }

// The size notice says what to do and how to get out.
bool shows_size_notice(const ScreenGrid& screen) {
  return shows_text(screen, "80 × 24") && shows_text(screen, "Ctrl-C");
}

struct Program {
  const char* name;
  TerminalPath (*path)(int rows);
};
const Program PROGRAMS[] = {{"viewer", viewer_path}, {"pager", pager_path}, {"menu", menu_path}};

TEST(SizeNotice, CtrlCEndsEveryProgramAtOnce) {
  for (const Program& program : PROGRAMS) {
    SCOPED_TRACE(program.name);
    SessionOptions options = program.path(25).options;
    options.rows = 23;
    ScopedSession s(options);
    ASSERT_TRUE(await_screen_where(s, shows_size_notice)) << grid_text(current_screen(s));
    type_bytes(s, "\x03");
    EXPECT_TRUE(exited_with(await_exit(s), 130));
    EXPECT_EQ(menu_program_args(s), std::vector<std::string>{}) << "no hand-off";
    EXPECT_TRUE(modes_restored(s));
  }
}

// Keys typed while the notice shows never act later (Enter, Enter, b would
// land on form B, Escape would end the pager), whether the window was too
// small from the start or shrank in the middle of a run; the screen the
// program was on comes back when the window grows, and the next key acts.
TEST(SizeNotice, KeysTypedWhileItShowsAreDropped) {
  for (bool from_the_start : {true, false}) {
    for (const Program& program : PROGRAMS) {
      SCOPED_TRACE(std::string(program.name) + (from_the_start ? ", from the start" : ", shrunk mid-run"));
      TerminalPath path = program.path(24);
      path.options.rows = from_the_start ? 23 : 24;
      ScopedSession s(path.options);
      size_t at = from_the_start ? 0 : 1;
      if (!from_the_start) {
        type_bytes(s, path.steps[1].keys);
        ASSERT_TRUE(screen_shown(s, path.steps[1].screen));
        resize_terminal(s, 23, 80);
      }
      ASSERT_TRUE(await_screen_where(s, shows_size_notice)) << grid_text(current_screen(s));
      type_bytes(s, "\r\rb\x1b ");
      settle(s, 300);
      resize_terminal(s, 24, 80);
      ASSERT_TRUE(screen_shown(s, path.steps[at].screen));
      settle(s, 300);
      EXPECT_TRUE(screen_shown(s, path.steps[at].screen)) << "no key typed at the notice acts";
      type_bytes(s, path.steps[at + 1].keys);
      EXPECT_TRUE(screen_shown(s, path.steps[at + 1].screen)) << "the next key acts";
    }
  }
}

// Every form screen, A to Q in turn, whole after `tabs -4`.
TEST(TabStops, ChangedBeforeTheStartMoveNothing) {
  TerminalPath viewer = viewer_path(25);
  viewer.options.screen_before = tab_stops_every(4);
  ScopedSession s(viewer.options);
  for (size_t i = 0; i < 3; ++i) {
    type_bytes(s, viewer.steps[i].keys);
    ASSERT_TRUE(screen_shown(s, viewer.steps[i].screen));
  }
  std::string data = read_file(TIEMPORA_DTA_PATH);
  ScreenGrid menu = menu_screen();
  for (char key : form_keys()) {
    SCOPED_TRACE(std::string("form ") + key);
    ScreenGrid form = form_screen(key, record_texts(data, record_of_key(key)), menu);
    type_bytes(s, std::string(1, static_cast<char>(key - 'A' + 'a')));
    ASSERT_TRUE(screen_shown(s, form));
    menu = menu_over(form);
    type_bytes(s, "\r");
    ASSERT_TRUE(screen_shown(s, menu));
  }
  EXPECT_TRUE(xterm_js_shows(s, menu)) << "after Q";
}

TEST(TabStops, PagerPagesStayWhole) {
  TerminalPath pager = pager_path(25);
  pager.options.screen_before = tab_stops_every(4);
  ScopedSession s(pager.options);
  for (const PathStep& step : pager.steps) {
    type_bytes(s, step.keys);
    ASSERT_TRUE(screen_shown(s, step.screen));
    EXPECT_TRUE(xterm_js_shows(s, step.screen));
  }
}

// A stopped job continued in the foreground takes the terminal up again: the
// page is redrawn over the shell's lines and the next key acts at once, with
// no Enter (a terminal left in the shell's modes would hold it).
TEST(StopAndContinue, TheProgramTakesTheTerminalUpAgain) {
  for (const Program& program : PROGRAMS) {
    SCOPED_TRACE(program.name);
    TerminalPath path = program.path(25);
    ScopedSession s(path.options);
    type_bytes(s, path.steps[0].keys);
    ASSERT_TRUE(screen_shown(s, path.steps[0].screen));
    signal_program(s, SIGSTOP);
    ASSERT_TRUE(await_stopped(s));
    shell_takes_terminal(s, "\n[1]+  Stopped                 ./program\n$ fg\n./program\n");
    signal_program(s, SIGCONT);
    EXPECT_TRUE(screen_shown(s, path.steps[0].screen)) << "redrawn";
    EXPECT_TRUE(xterm_js_shows(s, path.steps[0].screen)) << "redrawn";
    type_bytes(s, path.steps[1].keys);
    EXPECT_TRUE(screen_shown(s, path.steps[1].screen)) << "the key acts at once";
  }
}

// A FIFO named tiempora.dta is not waited on: the viewer says it cannot read
// the file and shows the form with empty fields; SIGTERM then ends it with
// the terminal restored.
TEST(DataFile, AFifoIsNotWaitedOnAndSigtermEndsTheViewer) {
  TerminalPath viewer = viewer_path(25);
  viewer.options.files.clear();
  ScopedSession s(viewer.options);
  ASSERT_EQ(mkfifo((session_dir(s) + "/tiempora.dta").c_str(), 0644), 0);
  type_bytes(s, "\r\ra");
  ScreenGrid form = form_screen('A', {});
  auto shown = [&](const ScreenGrid& screen) {
    for (int row = 2; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        if (!(screen.at(column, row) == form.at(column, row))) return false;
    return row_text(screen, 1).find("Can't read file tiempora.dta") != std::string::npos;
  };
  EXPECT_TRUE(await_screen_where(s, shown)) << grid_text(current_screen(s));
  signal_program(s, SIGTERM);
  EXPECT_TRUE(died_by(await_exit(s), SIGTERM));
  EXPECT_TRUE(modes_restored(s));
}

// A file that arrives slowly: Ctrl-C ends the pager while it waits for the
// rest, at once rather than when the writer is done.
TEST(SlowFile, CtrlCEndsThePagerWhileItWaitsForMore) {
  SessionOptions options = pager_path(25).options;
  options.args = {"-c", std::string("exec '") + PAGER_PATH + "' <(printf 'one\\r\\n'; exec sleep 30)"};
  options.program = "/bin/bash";
  ScopedSession s(options);
  settle(s, 300);
  type_bytes(s, "\x03");
  EXPECT_TRUE(exited_with(await_exit(s), 130));
  EXPECT_EQ(menu_program_args(s), std::vector<std::string>{}) << "no hand-off";
  EXPECT_TRUE(modes_restored(s));
}
}  // namespace
