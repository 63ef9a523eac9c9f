// The pager's command line: its usage, a file named --help paged as
// ./--help, and of several files only the first shown, as standard error
// says. (--help and --version of both programs: tiempora/command_line_test.)
#include <gtest/gtest.h>

#include <string>

#include "pager/test_screens.h"
#include "tests/harness/screen_assert.h"

namespace {
SessionOptions pager_with(std::vector<std::string> args) {
  SessionOptions options;
  options.program = PAGER_BINARY;
  options.args = std::move(args);
  options.files = {{"--help", "the file named --help\r\n"}, {"first", "the first file\r\n"},
                   {"second", "the second file\r\n"}};
  return options;
}

TEST(PagerCommandLine, HelpTellsKeysFileAndExitStatuses) {
  ScopedSession s(pager_with({"--help"}));
  await_exit(s);
  for (const char* part : {"Keys:", "Escape", "ardel.exe", "./--help", "Exit status"})
    EXPECT_NE(output_bytes(s).find(part), std::string::npos) << part;
}

TEST(PagerCommandLine, FilesArePagedFromTheFirstArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string shown;
  };
  for (const Case& c : {Case{{"./--help"}, "the file named --help"}, Case{{"first", "second"}, "the first file"},
                        Case{{"first", "--help"}, "the first file"}}) {
    SCOPED_TRACE(c.args[0]);
    ScopedSession s(pager_with(c.args));
    EXPECT_TRUE(screen_shown(s, pager_screen(25, {c.shown, END_PROMPT})));
    type_bytes(s, "\r");
    EXPECT_EQ(menu_program_args(s), (std::vector<std::string>{"ardel.exe", "ardel.exe", "two"}));
  }
}

// Without a terminal the pager goes no further, but the notice comes first.
TEST(PagerCommandLine, MoreThanOneFileIsToldOnStandardError) {
  struct Case {
    std::vector<std::string> args;
    std::string notice;
  };
  for (const Case& c : {Case{{"first"}, ""},
                        Case{{"first", "second"}, "pager: shows only the first file named; 1 more argument ignored\n"},
                        Case{{"first", "second", "x"}, "pager: shows only the first file named; 2 more arguments ignored\n"}}) {
    SCOPED_TRACE(c.args.size());
    PlainRun run = run_without_terminal(pager_with(c.args));
    if (c.notice.empty()) {
      EXPECT_EQ(run.err.find("shows only"), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.notice);
    }
  }
}
}  // namespace
