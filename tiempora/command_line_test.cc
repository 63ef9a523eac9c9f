// The programs' and the data tool's command lines: --help and --version
// answer on standard output without a screen or a hand-off, and say so when
// that output cannot be written; any other argument changes nothing in the
// viewer.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/harness/screen_assert.h"
#include "tiempora/test_support.h"

namespace {
SessionOptions run_of(const char* program, std::vector<std::string> args) {
  SessionOptions options;
  options.program = program;
  options.args = std::move(args);
  return options;
}

// Both programs, in a terminal: only the text comes out (the terminal turns
// each newline into CR LF), nothing that draws, and ardel.exe is never
// started. The pager answers --help with a file named after it too.
TEST(CommandLine, HelpAndVersionPrintAndEnd) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string starts_with;
  };
  for (const Case& c : {Case{TIEMPORA_PATH, {"--help"}, "Usage: tiempora [--help | --version]\r\n"},
                        Case{TIEMPORA_PATH, {"--version"}, "tiempora " TIEMPORA_VERSION "\r\n"},
                        Case{PAGER_PATH, {"--help"}, "Usage: pager FILE\r\n"},
                        Case{PAGER_PATH, {"--help", "sample.txt"}, "Usage: pager FILE\r\n"},
                        Case{PAGER_PATH, {"--version"}, "pager (tiempora) " TIEMPORA_VERSION "\r\n"},
                        Case{ARDEL_PATH, {"--help"}, "Usage: ardel.exe [--help | --version]\r\n"},
                        Case{ARDEL_PATH, {"--version"}, "ardel.exe (tiempora) " TIEMPORA_VERSION "\r\n"}}) {
    SCOPED_TRACE(c.starts_with);
    ScopedSession s(run_of(c.program, c.args));
    EXPECT_TRUE(exited_with(await_exit(s), 0));
    const std::string& out = output_bytes(s);
    EXPECT_EQ(out.substr(0, c.starts_with.size()), c.starts_with);
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_TRUE(menu_program_args(s).empty());
    EXPECT_TRUE(modes_restored(s));
  }
}

// Output to a full disk or to a closed descriptor is no success: status 1,
// and standard error says why.
TEST(CommandLine, HelpAndVersionThatCannotBeWrittenEndWithStatus1) {
  struct Redirect {
    const char* shell;
    const char* reason;
  };
  for (const char* program : {TIEMPORA_PATH, PAGER_PATH, ARDEL_PATH, TIEMPORA_DTA_TOOL}) {
    for (const char* arg : {"--help", "--version"}) {
      for (Redirect to : {Redirect{">/dev/full", "No space left on device"}, Redirect{">&-", "Bad file descriptor"}}) {
        std::string command = std::string("'") + program + "' " + arg + " 2>&1 " + to.shell + " </dev/null";
        SCOPED_TRACE(command);
        std::string said;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) said.append(buffer, n);
        int status = pclose(pipe);
        EXPECT_TRUE(exited_with(status, 1));
        std::string name = std::string(program).substr(std::string(program).rfind('/') + 1);
        EXPECT_EQ(said.rfind(name + ": can't write ", 0), 0u) << said;
        EXPECT_NE(said.find(std::string(": ") + to.reason + "\n"), std::string::npos) << said;
      }
    }
  }
}

TEST(ViewerCommandLine, HelpTellsKeysFileAndExitStatuses) {
  ScopedSession s(run_of(TIEMPORA_PATH, {"--help"}));
  await_exit(s);
  for (const char* part : {"Keys:", "tiempora.dta", "ardel.exe", "Exit status"})
    EXPECT_NE(output_bytes(s).find(part), std::string::npos) << part;
}

TEST(ViewerCommandLine, OtherArgumentsAreIgnored) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, {"--helper"}, {"data", "--help"}, {"--Version"}}) {
    SCOPED_TRACE(args[0]);
    ScopedSession s(run_of(TIEMPORA_PATH, args));
    EXPECT_TRUE(screen_shown(s, intro_1_screen()));
  }
}

TEST(DataToolCommandLine, Version) {
  PlainRun run = run_without_terminal(run_of(TIEMPORA_DTA_TOOL, {"--version"}));
  EXPECT_TRUE(exited_with(run.status, 0));
  EXPECT_EQ(run.out, "tiempora-dta (tiempora) " TIEMPORA_VERSION "\n");
  EXPECT_EQ(run.err, "");
}
}  // namespace
