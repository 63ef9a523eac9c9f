// The viewer's and the data tool's command lines: --help and --version answer
// on standard output without a screen or a hand-off; anything else changes
// nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "tests/harness/screen_assert.h"
#include "tiempora/test_support.h"

namespace {
SessionOptions viewer_with(std::vector<std::string> args) {
  SessionOptions options;
  options.program = TIEMPORA_PATH;
  options.args = std::move(args);
  return options;
}

int exit_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// In a terminal: only the text comes out (the terminal turns each newline
// into CR LF), nothing that draws, and ardel.exe is never started.
TEST(ViewerCommandLine, HelpAndVersionPrintAndEnd) {
  struct Case {
    const char* arg;
    std::string starts_with;
  };
  for (const Case& c : {Case{"--help", "Usage: tiempora [--help | --version]\r\n"},
                        Case{"--version", "tiempora " TIEMPORA_VERSION "\r\n"}}) {
    SCOPED_TRACE(c.arg);
    ScopedSession s(viewer_with({c.arg}));
    EXPECT_EQ(exit_code(await_exit(s)), 0);
    const std::string& out = output_bytes(s);
    EXPECT_EQ(out.substr(0, c.starts_with.size()), c.starts_with);
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_TRUE(menu_program_args(s).empty());
    EXPECT_TRUE(modes_restored(s));
  }
}

TEST(ViewerCommandLine, HelpTellsKeysFileAndExitStatuses) {
  ScopedSession s(viewer_with({"--help"}));
  await_exit(s);
  for (const char* part : {"Keys:", "tiempora.dta", "ardel.exe", "Exit status"})
    EXPECT_NE(output_bytes(s).find(part), std::string::npos) << part;
}

TEST(ViewerCommandLine, OtherArgumentsAreIgnored) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, {"--helper"}, {"data", "--help"}, {"--Version"}}) {
    SCOPED_TRACE(args[0]);
    ScopedSession s(viewer_with(args));
    EXPECT_TRUE(screen_shown(s, intro_1_screen()));
  }
}

TEST(DataToolCommandLine, Version) {
  SessionOptions options;
  options.program = TIEMPORA_DTA_TOOL;
  options.args = {"--version"};
  PlainRun run = run_without_terminal(options);
  EXPECT_EQ(exit_code(run.status), 0);
  EXPECT_EQ(run.out, "tiempora-dta (tiempora) " TIEMPORA_VERSION "\n");
  EXPECT_EQ(run.err, "");
}
}  // namespace
