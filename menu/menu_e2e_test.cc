// The package's menu program end to end: the real ardel.exe in a copy of the
// build's package folder, with the real viewer and pager it starts and that
// hand back to it, in a pseudo-terminal decoded by libvterm.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/fault_session.h"
#include "tests/faults/terminal_state.h"
#include "tests/harness/screen_assert.h"
#include "tests/model/menu_program.h"
#include "tests/model/pager_screens.h"
#include "tests/model/viewer_screens.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {
// The package folder, with a sample text of 30 numbered lines.
SessionOptions package_session(int rows = 25) {
  SessionOptions options = menu_session();
  options.rows = rows;
  options.files = {{"sample.txt", numbered_lines(1, 30)}};
  return options;
}

ScreenGrid menu_on(int rows) { return with_rows(package_menu_screen(), rows, SCREEN_COLOURS); }

// The learner quit: status 0, the screen cleared to the terminal's own
// colours, the cursor visible at the top left, the modes as they were.
void expect_quit(Session* s, int rows) {
  EXPECT_TRUE(exited_with(await_exit(s), 0));
  EXPECT_TRUE(screen_shown(s, cleared_terminal(rows)));
  TerminalState state = terminal_state(output_bytes(s), rows, 80);
  EXPECT_EQ(state.cursor_row, 0) << describe(state);
  EXPECT_EQ(state.cursor_col, 0) << describe(state);
  EXPECT_TRUE(state.cursor_visible);
  EXPECT_TRUE(modes_restored(s));
}

// Every way back from both programs lands at the menu again.
TEST(Menu, StartsBothProgramsAndEveryEndingComesBack) {
  ScopedSession s(package_session());
  ASSERT_TRUE(screen_shown(s, package_menu_screen()));
  std::string dta = read_file(PROGRAM_DIR "/tiempora.dta");
  const std::vector<PathStep> steps = {
      {"1", intro_1_screen()},
      {"\r", intro_2_screen()},
      {"\x1b", package_menu_screen()},  // the section vector, from the second screen
      {"1", intro_1_screen()},
      {"\r\rq", form_screen('Q', record_texts(dta, 14))},
      {"\r\x1b", package_menu_screen()},  // the plain vector, from a later menu
      {"2", pager_screen(25, numbered_page(1, 24, MORE_PROMPT))},
      {"\x1b", package_menu_screen()},  // Escape at the More prompt
      {"2", pager_screen(25, numbered_page(1, 24, MORE_PROMPT))},
      {" ", pager_screen(25, numbered_page(25, 30, END_PROMPT))},
      {" ", package_menu_screen()},  // the end of the text
  };
  ASSERT_TRUE(walked(s, steps));
  EXPECT_EQ(bells_rung(s), 0);
  type_bytes(s, "q");
  expect_quit(s, 25);
}

TEST(Menu, QKeysAndEscapeQuitOnEitherHeight) {
  for (int rows : {24, 25}) {
    for (std::string key : {"q", "Q", "\x1b"}) {
      SCOPED_TRACE(testing::PrintToString(key) + " on " + std::to_string(rows) + " rows");
      ScopedSession s(package_session(rows));
      ASSERT_TRUE(screen_shown(s, menu_on(rows)));
      type_bytes(s, key);
      expect_quit(s, rows);
    }
  }
}

// Each rings the bell once and changes nothing; Alt-N, whose scan code is
// the code of "1", starts nothing.
TEST(Menu, EveryOtherKeyRingsTheBell) {
  ScopedSession s(package_session());
  ASSERT_TRUE(screen_shown(s, package_menu_screen()));
  const std::string keys[] = {"3",
                              "0",
                              "a",
                              "x",
                              " ",
                              "\r",
                              "\t",
                              "\x7f",
                              "\x1bn",
                              "\x1b"
                              "1",
                              "\x1a",
                              key_bytes("kcuu1"),
                              key_bytes("kf1"),
                              key_bytes("kf10"),
                              key_bytes("kdch1")};
  int bells = 0;
  for (const std::string& key : keys) {
    SCOPED_TRACE(testing::PrintToString(key));
    type_bytes(s, key);
    settle(s);
    EXPECT_EQ(bells_rung(s), ++bells);
    ASSERT_TRUE(screen_shown(s, package_menu_screen()));
  }
  type_bytes(s, "Q");
  expect_quit(s, 25);
}

TEST(Menu, CtrlCEndsItWith130) {
  ScopedSession s(package_session());
  ASSERT_TRUE(screen_shown(s, package_menu_screen()));
  type_bytes(s, "\x03");
  EXPECT_TRUE(exited_with(await_exit(s), 130));
  EXPECT_TRUE(modes_restored(s));
}

// The menu follows the window: grown after the notice, shrunk while it
// runs, shrunk below 80 × 24 and back; at each size of at least 80 × 24 the
// menu fills the window, and the next key acts (q quits).
TEST(Menu, FollowsTheWindow) {
  struct Size {
    int rows, cols;
  };
  struct Case {
    const char* name;
    Size start;
    std::vector<Size> resizes;
  } cases[] = {
      {"grown after the notice", {22, 71}, {{33, 100}}},
      {"shrunk while running", {50, 80}, {{30, 80}}},
      {"shrunk below the least and back", {30, 80}, {{20, 70}, {30, 80}, {40, 80}}},
  };
  auto notice = [](const ScreenGrid& shown) { return grid_text(shown).find("80 × 24") != std::string::npos; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionOptions options = package_session(c.start.rows);
    options.cols = c.start.cols;
    ScopedSession s(options);
    std::vector<Size> sizes = {c.start};
    sizes.insert(sizes.end(), c.resizes.begin(), c.resizes.end());
    for (size_t i = 0; i < sizes.size(); ++i) {
      const Size& size = sizes[i];
      if (i > 0) resize_terminal(s, size.rows, size.cols);
      if (size.rows < 24 || size.cols < 80) {
        EXPECT_TRUE(await_screen_where(s, notice)) << grid_text(current_screen(s));
      } else {
        EXPECT_TRUE(screen_shown(s, menu_on(size.rows))) << size.cols << " x " << size.rows;
      }
    }
    type_bytes(s, "q");
    expect_quit(s, sizes.back().rows);
  }
}

// Whatever it is started with, the menu is the same and its choices work.
TEST(Menu, AnyArgumentVectorIsHarmless) {
  const std::vector<std::vector<std::string>> vectors = {
      {},           {"ardel.exe"},        {"ardel.exe", "two"},       {"two", "three", "four", "five", "six"},
      {"%s%s%s%n"}, {"\x1b[31m\x07", ""}, {std::string(100000, 'x')}, {"--Help", "--version"},
  };
  for (const auto& args : vectors) {
    SCOPED_TRACE(testing::PrintToString(args).substr(0, 80));
    SessionOptions options = package_session();
    options.args = args;
    ScopedSession s(options);
    ASSERT_TRUE(screen_shown(s, package_menu_screen()));
    type_bytes(s, "1");
    EXPECT_TRUE(screen_shown(s, intro_1_screen()));
  }
}

// Started by its path from another folder, as make run does, it starts the
// programs from its own folder, and they come back to it.
TEST(Menu, RunsTheProgramsFromItsOwnFolder) {
  SessionOptions options;
  options.program = PROGRAM_DIR "/ardel.exe";
  options.with_menu_program = false;
  ScopedSession s(options);
  ASSERT_TRUE(screen_shown(s, package_menu_screen()));
  type_bytes(s, "1");
  ASSERT_TRUE(screen_shown(s, intro_1_screen()));
  type_bytes(s, "\r\x1b");
  ASSERT_TRUE(screen_shown(s, package_menu_screen()));
  type_bytes(s, "q");
  expect_quit(s, 25);
}

// A program that cannot be started is said on row 1, with the bell; the menu
// stays, and the other choice still works.
TEST(Menu, AProgramThatCannotStartIsSaid) {
  struct Case {
    const char* program;
    const char* key;
    bool remove;  // otherwise it is there but not executable
    const char* reason;
  };
  for (const Case& c :
       {Case{"tiempora", "1", true, "No such file or directory"}, Case{"pager", "2", false, "Permission denied"}}) {
    SCOPED_TRACE(c.program);
    ScopedSession s(package_session());
    fs::path program = fs::path(session_dir(s)) / c.program;
    if (c.remove)
      fs::remove(program);
    else
      fs::permissions(program, fs::perms(0644));
    ASSERT_TRUE(screen_shown(s, package_menu_screen()));
    type_bytes(s, c.key);
    ASSERT_TRUE(screen_shown(s, with_start_failure(package_menu_screen(), c.program, c.reason)));
    EXPECT_EQ(bells_rung(s), 1);
    type_bytes(s, c.remove ? "2" : "1");
    EXPECT_TRUE(screen_shown(s, c.remove ? pager_screen(25, numbered_page(1, 24, MORE_PROMPT)) : intro_1_screen()));
  }
}
}  // namespace
