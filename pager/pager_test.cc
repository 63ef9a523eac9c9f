// The pager's page loop and endings, driven headless with scripted keys.
#include "pager/paging.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "pager/dos_text.h"
#include "tests/model/menu_program.h"
#include "tests/model/pager_screens.h"
#include "tests/support/captured_output.h"
#include "tests/support/scratch_folder.h"

namespace {

// The hand-offs of the current test: the menu program missing unless a test
// says otherwise.
std::unique_ptr<FakeExec> hand_offs;

// A fresh headless screen, and no hand-off made yet.
void restart(int rows = 25, Exec how = Exec::fails) {
  hand_offs.reset();
  hand_offs = std::make_unique<FakeExec>(how);
  headless_start(rows);
}

// The argument vector of the last hand-off; empty when none was made.
MenuArgs last_exec_args() { return hand_offs->calls.empty() ? MenuArgs{} : hand_offs->calls.back().args; }

class Pager : public testing::Test {
 protected:
  void SetUp() override {
    set_dos_text_read_function(nullptr);
    restart();
  }
  void TearDown() override {
    hand_offs.reset();
    dos_text_close();
    console_end();
  }
};

int run_pager(std::vector<std::string> args) {
  std::vector<char*> argv;
  static char name[] = "pager";
  argv.push_back(name);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return pager_main(static_cast<int>(argv.size()) - 1, argv.data());
}

int run_pager_on(const std::string& contents) { return run_pager({shared_scratch_folder().write("shown.txt", contents)}); }

// Runs the pager to its end, where the hand-off fails; its status, with the
// failure report on standard error swallowed.
int run_to_end(const std::string& contents) {
  int status = -1;
  capture_output([&] { status = run_pager_on(contents); });
  return status;
}

// The whole screen, characters and colours.
void expect_screen(const Rows& expected, const std::string& when) {
  EXPECT_EQ(describe_differences(pager_screen(screen_rows(), expected), grid_from_cells(screen_cells(), screen_rows())), "")
      << when;
}

// Runs the pager until the scripted keys are used up at a prompt.
void expect_waiting_at(const std::string& contents, const Rows& screen, const std::string& when) {
  EXPECT_THROW(run_pager_on(contents), KeysExhausted) << when;
  expect_screen(screen, when);
  EXPECT_TRUE(hand_offs->calls.empty()) << when;
}

TEST_F(Pager, PagesUntilTheEndOfTheFile) {
  struct Case {
    const char* what;
    int rows;
    std::string contents;
    std::vector<Rows> pages;  // each screen, waiting at its prompt
  } cases[] = {
      {"empty file", 25, "", {{END_PROMPT}}},
      {"one line without a newline", 25, "only", {{"only", END_PROMPT}}},
      {"a page and a half", 25, numbered_lines(1, 30),
       {numbered_page(1, 24, MORE_PROMPT), numbered_page(25, 30, END_PROMPT)}},
      {"exactly one page", 25, numbered_lines(1, 24), {numbered_page(1, 24, MORE_PROMPT), {END_PROMPT}}},
      {"one line short of a page", 25, numbered_lines(1, 23), {numbered_page(1, 23, END_PROMPT)}},
      {"a taller screen pages more", 40, numbered_lines(1, 50),
       {numbered_page(1, 39, MORE_PROMPT), numbered_page(40, 50, END_PROMPT)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t shown = 0; shown < c.pages.size(); ++shown) {
      restart(c.rows);
      headless_type(std::string(shown, ' '));
      expect_waiting_at(c.contents, c.pages[shown], "page " + std::to_string(shown + 1));
    }
    restart(c.rows);
    headless_type(std::string(c.pages.size(), 'x'));
    EXPECT_EQ(run_to_end(c.contents), 0);
    expect_screen({}, "the End prompt's key clears the screen");
    EXPECT_EQ(last_exec_args(), SECTION_ARGS);
  }
}

TEST_F(Pager, EscapeAtTheMorePromptLeavesThePageOnTheScreen) {
  restart(25, Exec::replaces);
  headless_type(" \x1b");
  EXPECT_THROW(run_pager_on(numbered_lines(1, 100)), MenuProgramStarted);
  expect_screen(numbered_page(25, 48, MORE_PROMPT), "at the hand-off");
  EXPECT_EQ(last_exec_args(), SECTION_ARGS);
}

TEST_F(Pager, EscapeAtTheEndPromptStillClears) {
  restart(25, Exec::replaces);
  headless_type("\x1b");
  EXPECT_THROW(run_pager_on("text\n"), MenuProgramStarted);
  expect_screen({}, "at the hand-off");
}

TEST_F(Pager, KeyWithoutACharacterCodeIsOneKey) {
  // Its scan code is read too, and never taken for Escape or a next key.
  headless_type_extended(0x48);
  headless_type_extended(KEY_CODE_ESCAPE);
  expect_waiting_at(numbered_lines(1, 100), numbered_page(49, 72, MORE_PROMPT), "after two such keys");

  restart();
  headless_type_extended(0x50);
  EXPECT_EQ(run_to_end("short\n"), 0);
  expect_screen({}, "after the End prompt");
  EXPECT_EQ(hand_offs->calls.size(), 1u);
}

TEST_F(Pager, ReadErrorEndsThePagingLikeTheEnd) {
  static int reads = 0;
  reads = 0;
  set_dos_text_read_function([](int, void* buf, size_t) -> ssize_t {
    if (++reads > 1) {
      errno = EIO;
      return -1;
    }
    std::memcpy(buf, "one\r\ntwo", 8);
    return 8;
  });
  expect_waiting_at("", {"one", "two", END_PROMPT}, "after the error");
}

TEST_F(Pager, LongLinesGoOnAsTheNextRow) {
  std::string line = std::string(79, 'a') + "bbbcc" + "\r\n";  // 82 characters a row; 79 shown
  expect_waiting_at(line + "next\n", {std::string(79, 'a'), "cc", "next", END_PROMPT}, "at the End prompt");
}

// The message stays the one the package has; the reason follows on standard
// error.
TEST_F(Pager, FileThatCannotBeReadIsReportedWithItsReasonAndHandsOff) {
  struct Case {
    std::string path;
    const char* reason;
  } cases[] = {{shared_scratch_folder().path + "/missing.txt", "No such file or directory"}, {shared_scratch_folder().path, "Is a directory"}};
  for (const Case& c : cases) {
    restart();
    console_end();  // as in the program, which has not started it yet
    int status = -1;
    CapturedOutput output = capture_output([&] { status = run_pager({c.path}); });
    EXPECT_EQ(status, 1) << c.path;
    EXPECT_EQ(output.out, "Can't find file " + c.path + "\n");
    EXPECT_THAT(output.err, testing::StartsWith("pager: " + c.path + ": " + c.reason + "\npager: can't start"));
    EXPECT_EQ(last_exec_args(), SECTION_ARGS) << c.path;
    EXPECT_FALSE(console_active()) << "the screen is left alone";
  }
}

TEST_F(Pager, PathIsShownWithItsControlCharactersAsHex) {
  int status = -1;
  CapturedOutput output = capture_output([&] { status = run_pager({"\x1b]0;title\a\x1b[2J\x9b.txt"}); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(output.out, "Can't find file \\x1B]0;title\\x07\\x1B[2J\\x9B.txt\n");
  EXPECT_THAT(output.err, testing::StartsWith("pager: \\x1B]0;title\\x07\\x1B[2J\\x9B.txt: No such file"));
}

TEST_F(Pager, NoArgumentGivesUsageAndHandsOff) {
  int status = -1;
  CapturedOutput output = capture_output([&] { status = run_pager({}); });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(output.out, "");
  EXPECT_THAT(output.err, testing::StartsWith("usage: pager FILE\npager: can't start"));
  EXPECT_EQ(last_exec_args(), SECTION_ARGS);
}

TEST_F(Pager, FailedHandOffAfterPagingEndsTheConsoleThenReports) {
  headless_type("\x1b");
  int status = -1;
  CapturedOutput output = capture_output([&] { status = run_pager_on(numbered_lines(1, 30)); });
  EXPECT_EQ(status, 0);
  EXPECT_THAT(output.err, testing::StartsWith("pager: can't start the menu program"));
  EXPECT_FALSE(console_active());
}

}  // namespace
