// The pager's page loop and endings, driven headless with scripted keys.
#include "pager/pager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "handoff/handoff.h"
#include "pager/dos_text.h"
#include "pager/test_files.h"
#include "pager/test_screens.h"

namespace {

const std::vector<std::string> SECTION_VECTOR = {"ardel.exe", "ardel.exe", "two"};

std::vector<std::string> exec_args;
int exec_calls = 0;

void record_exec(char* const args[]) {
  ++exec_calls;
  exec_args.clear();
  for (int i = 0; args[i]; ++i) exec_args.push_back(args[i]);
}

int failing_exec(const char*, char* const args[]) {
  record_exec(args);
  errno = ENOENT;
  return -1;
}

// Stands for the menu program replacing the pager: the test stops there.
struct HandedOff {};
int replacing_exec(const char*, char* const args[]) {
  record_exec(args);
  throw HandedOff{};
}

// A fresh headless screen, and no hand-off made yet.
void restart(int rows = 25) {
  exec_calls = 0;
  exec_args.clear();
  headless_start(rows);
}

class Pager : public testing::Test {
 protected:
  void SetUp() override {
    set_exec_function(failing_exec);
    set_dos_text_read_function(nullptr);
    restart();
  }
  void TearDown() override {
    set_exec_function(nullptr);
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

int run_pager_on(const std::string& contents) { return run_pager({write_test_file("shown.txt", contents)}); }

// Runs the pager to its end, where the hand-off fails; its status, with the
// failure report on standard error swallowed.
int run_to_end(const std::string& contents) {
  testing::internal::CaptureStderr();
  int status = run_pager_on(contents);
  testing::internal::GetCapturedStderr();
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
  EXPECT_EQ(exec_calls, 0) << when;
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
    EXPECT_EQ(exec_args, SECTION_VECTOR);
  }
}

TEST_F(Pager, EscapeAtTheMorePromptLeavesThePageOnTheScreen) {
  set_exec_function(replacing_exec);
  headless_type(" \x1b");
  EXPECT_THROW(run_pager_on(numbered_lines(1, 100)), HandedOff);
  expect_screen(numbered_page(25, 48, MORE_PROMPT), "at the hand-off");
  EXPECT_EQ(exec_args, SECTION_VECTOR);
}

TEST_F(Pager, EscapeAtTheEndPromptStillClears) {
  set_exec_function(replacing_exec);
  headless_type("\x1b");
  EXPECT_THROW(run_pager_on("text\n"), HandedOff);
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
  EXPECT_EQ(exec_calls, 1);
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
  } cases[] = {{test_dir() + "/missing.txt", "No such file or directory"}, {test_dir(), "Is a directory"}};
  for (const Case& c : cases) {
    restart();
    console_end();  // as in the program, which has not started it yet
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_pager({c.path}), 1) << c.path;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't find file " + c.path + "\n");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::StartsWith("pager: " + c.path + ": " + c.reason + "\npager: can't start"));
    EXPECT_EQ(exec_args, SECTION_VECTOR) << c.path;
    EXPECT_FALSE(console_active()) << "the screen is left alone";
  }
}

TEST_F(Pager, PathIsShownWithItsControlCharactersAsHex) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_pager({"\x1b]0;title\a\x1b[2J\x9b.txt"}), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't find file \\x1B]0;title\\x07\\x1B[2J\\x9B.txt\n");
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::StartsWith("pager: \\x1B]0;title\\x07\\x1B[2J\\x9B.txt: No such file"));
}

TEST_F(Pager, NoArgumentGivesUsageAndHandsOff) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_pager({}), 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::StartsWith("usage: pager FILE\npager: can't start"));
  EXPECT_EQ(exec_args, SECTION_VECTOR);
}

TEST_F(Pager, FailedHandOffAfterPagingEndsTheConsoleThenReports) {
  headless_type("\x1b");
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_pager_on(numbered_lines(1, 30)), 0);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::StartsWith("pager: can't start the menu program"));
  EXPECT_FALSE(console_active());
}

}  // namespace
