// Both programs' paths inside real tmux, the emulator most users run them
// in, and GNU screen, each with its default settings. The program runs in a
// pane started from a shell script (the shell's output first, the program,
// then a wait so the pane stays); the multiplexer's client in the harness's
// pseudo-terminal shows the pane as a user sees it (tmux's status line below).
//
// The pane is read through that client rather than with tmux's capture-pane,
// which leaves out cells that were erased (with a background colour) rather
// than written, so the programs' blue screens could not be compared.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "tests/harness/screen_assert.h"
#include "tests/terminals/terminal_paths.h"
#include "tests/model/viewer_screens.h"
#include "tests/support/files.h"

namespace {
constexpr int PANE_ROWS = 24;  // tmux's own default size, and most windows'

std::string quoted(const std::string& word) { return "'" + word + "'"; }

// The script the pane runs: what a shell shows, then the program as typed,
// with the TERM the multiplexer gave or `term`. Like an interactive shell,
// the script outlives a Ctrl-C that reaches the program (the trap is reset to
// the default in the program).
std::string pane_script(const TerminalPath& path, const std::string& lang, const std::string& term) {
  std::string command = (term.empty() ? "" : "TERM=" + quoted(term) + " ") + "LANG=" + quoted(lang) + " " + quoted(path.options.program);
  for (const std::string& arg : path.options.args) command += " " + quoted(arg);
  return "trap : INT\ncat before.txt\n" + command + "\necho $? > status.txt\nexec sleep 600\n";
}

// How a multiplexer is run.
struct Multiplexer {
  const char* name;
  // The client command (after /usr/bin/env) that starts the pane's script in
  // a new session named `id`, and the command that ends that session.
  std::vector<std::string> (*start)(const std::string& id);
  std::string (*quit)(const std::string& id);
  int status_rows;  // below the pane
  std::vector<std::string> env;  // without the variables that mark a nested client
};

std::vector<std::string> tmux_start(const std::string& id) { return {"tmux", "-L", id, "-f", "/dev/null", "new-session", "sh run.sh"}; }
std::string tmux_quit(const std::string& id) { return "tmux -L " + id + " kill-server"; }

// GNU screen keeps its sockets in a folder of the test's own, removed at exit.
struct SocketFolder {
  std::string path = "/tmp/term-tests-screen-" + std::to_string(getpid());
  SocketFolder() {
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  ~SocketFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};
const SocketFolder SCREEN_SOCKETS;
const std::string& SCREEN_DIR = SCREEN_SOCKETS.path;
std::vector<std::string> screen_start(const std::string& id) { return {"screen", "-S", id, "-c", "/dev/null", "sh", "run.sh"}; }
std::string screen_quit(const std::string& id) { return "SCREENDIR=" + SCREEN_DIR + " screen -S " + id + " -X quit"; }

const Multiplexer MULTIPLEXERS[] = {
    {"tmux", tmux_start, tmux_quit, 1, {"TMUX"}},
    {"screen", screen_start, screen_quit, 0, {"STY", "SCREENDIR=" + SCREEN_DIR}},
};

// A multiplexer's session of its own, ended with the test.
struct MultiplexerSession {
  const Multiplexer& multiplexer;
  std::string id = "term-tests-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  ~MultiplexerSession() { (void)!std::system((multiplexer.quit(id) + " >/dev/null 2>&1").c_str()); }
  static inline int count = 0;
};

// The client of a new session whose pane has `pane_rows`. Before the program
// the pane shows a shell's lines, and the shell ran `tabs -4`. The terminal
// the multiplexer runs in says it takes 24-bit colour, and the pane inherits
// that COLORTERM: the program goes by what the multiplexer passes on.
SessionOptions client_of(const MultiplexerSession& session, const TerminalPath& path, const std::string& lang,
                         const std::string& term, int pane_rows = PANE_ROWS) {
  SessionOptions options;
  options.program = "/usr/bin/env";
  options.args = session.multiplexer.start(session.id);
  options.rows = pane_rows + session.multiplexer.status_rows;
  options.env = session.multiplexer.env;
  options.env.push_back("COLORTERM=truecolor");
  options.files = path.options.files;
  options.files.push_back({"run.sh", pane_script(path, lang, term)});
  options.files.push_back({"before.txt", shell_screen_before(path.command) + tab_stops_every(4)});
  return options;
}

// The pane's rows as the eye sees them: a multiplexer keeps only the
// background of an erased cell.
std::string pane_differences(Session* s, const ScreenGrid& screen) {
  ScreenGrid expected = as_seen(screen);
  auto pane = [&](const ScreenGrid& shown) { return as_seen(with_rows(shown, expected.rows, 0)); };
  if (await_screen_where(s, [&](const ScreenGrid& shown) { return pane(shown) == expected; })) return "";
  return describe_differences(expected, pane(current_screen(s)));
}

// The program's exit status as the pane's shell saw it, once it ended and
// the shell has written the whole line.
std::string pane_status(Session* s) {
  std::string path = session_dir(s) + "/status.txt";
  await_screen_where(s, [&](const ScreenGrid&) { return read_file(path).ends_with('\n'); });
  return read_file(path);
}

using Case = std::tuple<int, const char*, const char*, const char*>;  // multiplexer, path, LANG, TERM

class InMultiplexer : public testing::TestWithParam<Case> {};

TEST_P(InMultiplexer, EachScreenAndTheOneLeftAtTheHandOff) {
  auto [multiplexer, which, lang, term] = GetParam();
  TerminalPath path = terminal_path(which, PANE_ROWS);
  MultiplexerSession session{MULTIPLEXERS[multiplexer]};
  ScopedSession s(client_of(session, path, lang, term));
  for (const PathStep& step : path.steps) {
    type_bytes(s, step.keys);
    ASSERT_EQ(pane_differences(s, as_shown_on(term, step.screen)), "");
  }
  ASSERT_EQ(pane_status(s), "0\n") << "ardel.exe started";
  EXPECT_EQ(read_file(session_dir(s) + "/ardel.args"), [&] {
    std::string lines;
    for (const std::string& arg : path.menu_args) lines += arg + "\n";
    return lines;
  }());
  EXPECT_EQ(pane_differences(s, as_shown_on(term, path.steps.back().screen)), "") << "the screen left at the hand-off";
}

std::string case_name(const testing::TestParamInfo<Case>& info) {
  auto [multiplexer, which, lang, term] = info.param;
  return case_name_of(std::string(MULTIPLEXERS[multiplexer].name) + "_" + which + "_" + lang + (*term ? "_" : "") + term);
}

INSTANTIATE_TEST_SUITE_P(Paths, InMultiplexer,
                         // The pane's own TERM, and ones users set: a plain ANSI
                         // terminal, the multiplexer's old name, a monochrome one.
                         testing::Combine(testing::Values(0, 1), testing::Values("viewer", "pager", "menu"),
                                          testing::Values("C.UTF-8", "C"), testing::Values("", "ansi", "screen", "vt100", "xterm-kitty")),
                         case_name);

// The size notice in a pane too small: Ctrl-C ends the pager at once; keys
// typed at the viewer's notice are dropped when the window grows.
TEST(MultiplexerSizeNotice, IsNoTrap) {
  auto notice = [](const ScreenGrid& screen) { return grid_text(screen).find("Ctrl-C") != std::string::npos; };
  for (const Multiplexer& multiplexer : MULTIPLEXERS) {
    SCOPED_TRACE(multiplexer.name);
    {
      MultiplexerSession session{multiplexer};
      ScopedSession s(client_of(session, pager_path(PANE_ROWS), "C.UTF-8", "", PANE_ROWS - 1));
      ASSERT_TRUE(await_screen_where(s, notice)) << grid_text(current_screen(s));
      type_bytes(s, "\x03");
      EXPECT_EQ(pane_status(s), "130\n");
    }
    MultiplexerSession session{multiplexer};
    TerminalPath viewer = viewer_path(PANE_ROWS);
    ScopedSession s(client_of(session, viewer, "C.UTF-8", "", PANE_ROWS - 1));
    ASSERT_TRUE(await_screen_where(s, notice)) << grid_text(current_screen(s));
    type_bytes(s, "\r\rb");
    settle(s, 300);
    resize_terminal(s, PANE_ROWS + multiplexer.status_rows, 80);
    EXPECT_EQ(pane_differences(s, viewer.steps[0].screen), "");
    settle(s, 300);
    EXPECT_EQ(pane_differences(s, viewer.steps[0].screen), "") << "no key typed at the notice acts";
  }
}
}  // namespace
