// Both programs' paths inside real tmux with its default settings, the
// emulator most users run them in. The program runs in a tmux pane started
// from a shell script (the shell's output first, the program, then a wait so
// the pane stays); a tmux client in the harness's pseudo-terminal shows the
// pane as a user sees it, status line below.
//
// The pane is read through that client rather than with capture-pane, which
// leaves out cells that were erased (with a background colour) rather than
// written, so the programs' blue screens could not be compared.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/harness/screen_assert.h"
#include "tests/terminals/terminal_paths.h"
#include "tiempora/test_support.h"

namespace {
constexpr int PANE_ROWS = 24;  // tmux's own default size, and most windows'

std::string quoted(const std::string& word) { return "'" + word + "'"; }

// The script the pane runs: what a shell shows, then the program as typed.
std::string pane_script(const TerminalPath& path, const std::string& lang) {
  std::string command = "LANG=" + quoted(lang) + " " + quoted(path.options.program);
  for (const std::string& arg : path.options.args) command += " " + quoted(arg);
  return "cat before.txt\n" + command + "\necho $? > status.txt\nexec sleep 600\n";
}

// A tmux server of its own, ended with the test.
struct TmuxServer {
  std::string socket = "term-tests-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  ~TmuxServer() { (void)!std::system(("tmux -L " + socket + " kill-server 2>/dev/null").c_str()); }
  static inline int count = 0;
};

SessionOptions client_of(const TmuxServer& server, const TerminalPath& path, const std::string& lang) {
  SessionOptions options;
  options.program = "/usr/bin/env";
  options.args = {"tmux", "-L", server.socket, "-f", "/dev/null", "new-session", "sh run.sh"};
  options.rows = PANE_ROWS + 1;
  options.env = {"TMUX"};  // a test run from inside tmux still starts a server of its own
  options.files = path.options.files;
  options.files.push_back({"run.sh", pane_script(path, lang)});
  options.files.push_back({"before.txt", shell_screen_before(path.command)});
  return options;
}

std::string pane_differences(Session* s, const ScreenGrid& expected) {
  auto pane = [](const ScreenGrid& shown) { return with_rows(shown, PANE_ROWS, 0); };
  if (await_screen_where(s, [&](const ScreenGrid& shown) { return pane(shown) == expected; })) return "";
  return describe_differences(expected, pane(current_screen(s)));
}

bool handed_off(Session* s) {
  return await_screen_where(s, [s](const ScreenGrid&) { return std::filesystem::exists(session_dir(s) + "/status.txt"); });
}

using Case = std::tuple<const char*, const char*>;  // path, LANG

class InTmux : public testing::TestWithParam<Case> {};

TEST_P(InTmux, EachScreenAndTheOneLeftAtTheHandOff) {
  auto [which, lang] = GetParam();
  TerminalPath path = std::string(which) == "viewer" ? viewer_path(PANE_ROWS) : pager_path(PANE_ROWS);
  TmuxServer server;
  ScopedSession s(client_of(server, path, lang));
  for (const PathStep& step : path.steps) {
    type_bytes(s, step.keys);
    ASSERT_EQ(pane_differences(s, step.screen), "");
  }
  ASSERT_TRUE(handed_off(s));
  EXPECT_EQ(read_file(session_dir(s) + "/ardel.args"), [&] {
    std::string lines;
    for (const std::string& arg : path.menu_args) lines += arg + "\n";
    return lines;
  }());
  EXPECT_EQ(pane_differences(s, path.steps.back().screen), "") << "the screen left at the hand-off";
}

INSTANTIATE_TEST_SUITE_P(Paths, InTmux,
                         testing::Combine(testing::Values("viewer", "pager"), testing::Values("C.UTF-8", "C")),
                         [](const testing::TestParamInfo<Case>& info) {
                           return case_name_of(std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param));
                         });
}  // namespace
