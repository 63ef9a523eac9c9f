// Signals in every phase of both programs. An ending signal (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT), sent at a random moment, some while a screen is being
// redrawn, or while the program is blocked outside its key wait (reading a
// slow pipe, writing to a terminal that stopped reading): the program must
// restore the terminal and die by that same signal at once, without handing
// off and without leaving any process behind. A signal ignored at the start
// stays ignored. A stop hands the terminal back and a continue takes it up
// again, raw, with the screen redrawn. A terminal that hangs up ends the
// program by SIGHUP, or with status 129 when SIGHUP is ignored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "tests/faults/fault_session.h"
#include "tests/faults/hostile.h"
#include "tests/harness/screen_assert.h"
#include "tests/model/menu_program.h"
#include "tests/model/pager_screens.h"
#include "tests/support/files.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int RUNS_PER_CASE = 4;
constexpr int MAX_DELAY_US = 20000;
constexpr int MAX_REDRAW_DELAY_US = 1000;  // soon enough to land while a key is redrawing
constexpr auto PATIENCE = std::chrono::seconds(5);

struct Signal {
  const char* name;
  int number;
};
const Signal ENDING_SIGNALS[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}, {"SIGQUIT", SIGQUIT}};

void PrintTo(const Signal& signal, std::ostream* out) { *out << signal.name; }

// The program's own process among those running in the session's folder.
pid_t program_pid(Session* session, const std::string& name) {
  for (pid_t pid : processes_in(session_dir(session))) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string found;
    if (std::getline(comm, found) && found == name) return pid;
  }
  return -1;
}

// The process's state letter (R, S, T, Z, ...); 0 once it is gone.
char process_state(pid_t pid) {
  std::string text = read_file("/proc/" + std::to_string(pid) + "/stat");
  size_t paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() ? text[paren + 2] : 0;
}

// The system call the process is blocked in, -1 when it is running or gone.
long blocked_call(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return file >> number ? number : -1;
}

// The modes of the program's terminal, read while it runs or is stopped.
struct ProgramTerminal {
  int fd;
  explicit ProgramTerminal(pid_t pid) : fd(open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDONLY | O_NOCTTY)) {}
  ~ProgramTerminal() {
    if (fd >= 0) close(fd);
  }
  ProgramTerminal(const ProgramTerminal&) = delete;
  ProgramTerminal& operator=(const ProgramTerminal&) = delete;
  // Lines wait for Enter and are echoed (0), or neither (ECHO | ICANON).
  tcflag_t cooked_flags() const {
    termios modes{};
    return tcgetattr(fd, &modes) == 0 ? (modes.c_lflag & (ECHO | ICANON)) : 0xFFFF;
  }
};

bool eventually(const std::function<bool()>& holds) {
  for (Clock::time_point deadline = Clock::now() + PATIENCE; Clock::now() < deadline;) {
    if (holds()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return holds();
}

// The program ended (a zombie the harness has not collected yet, or gone),
// seen without reading its output: a terminal that stopped reading stays so.
bool ended_without_reading(pid_t pid) {
  return eventually([pid] {
    char state = process_state(pid);
    return state == 'Z' || state == 0;
  });
}

// The clock ticks the process has spent in the kernel (the 15th field of
// its stat).
unsigned long system_ticks(pid_t pid) {
  std::string text = read_file("/proc/" + std::to_string(pid) + "/stat");
  size_t paren = text.rfind(')');
  if (paren == std::string::npos) return 0;
  std::istringstream fields(text.substr(paren + 2));
  std::string field;
  for (int i = 3; i < 15 && fields >> field;) ++i;
  unsigned long ticks = 0;
  return fields >> ticks ? ticks : 0;
}

// Signals at random moments of each phase.

enum class Program { viewer, pager, menu };

struct Phase {
  const char* name;
  Program program;
  const char* keys;  // typed from the start to reach the phase
  int marker_row;    // the phase is up once this row shows the marker
  const char* marker;
  const char* during;  // typed just before the signal, so that it may land mid-redraw
};

const Phase PHASES[] = {
    {"first_introduction", Program::viewer, "", 7, "There are fifteen tenses", "x"},
    {"second_introduction", Program::viewer, "\r", 6, "The last eight tenses", ""},
    {"menu", Program::viewer, "\r\r", 22, "or press ESCAPE", "b"},
    {"form_screen", Program::viewer, "\r\rb", 6, "The IMPERFECT INDICATIVE", "\r"},
    {"paging", Program::pager, "", 25, "... Press Any Key for More", " "},
    {"package_menu", Program::menu, "", 19, "Type 1 or 2", "x"},
};

void PrintTo(const Phase& phase, std::ostream* out) { *out << phase.name; }

SessionOptions options_for(const Phase& phase) {
  switch (phase.program) {
    case Program::viewer: return viewer_session(EMPTY_DATA);
    case Program::pager: return pager_session(numbered_lines(1, 24 * 20));
    case Program::menu: break;
  }
  return menu_session();
}

using Case = std::tuple<Phase, Signal>;

class SignalAtRandomMoment : public ::testing::TestWithParam<Case> {};

TEST_P(SignalAtRandomMoment, RestoresTheTerminalAndDiesByTheSignal) {
  const auto& [phase, signal] = GetParam();
  std::mt19937 random(static_cast<uint32_t>(phase.marker_row * 31 + signal.number));
  for (int run = 0; run < RUNS_PER_CASE; ++run) {
    bool while_redrawing = run % 2;
    int delay_us = static_cast<int>(random() % (while_redrawing ? MAX_REDRAW_DELAY_US : MAX_DELAY_US));
    SCOPED_TRACE("run " + std::to_string(run) + ", " + std::to_string(delay_us) + " µs after the phase began" +
                 (while_redrawing ? " and a key was typed" : ""));
    ScopedSession session(options_for(phase));
    if (*phase.keys) {  // typed once the viewer reads keys
      ASSERT_TRUE(await_screen_where(session, shows(PHASES[0].marker_row, PHASES[0].marker)));
      type_bytes(session, phase.keys);
    }
    ASSERT_TRUE(await_screen_where(session, shows(phase.marker_row, phase.marker)));
    if (while_redrawing) type_bytes(session, phase.during);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
    signal_program(session, signal.number);

    EXPECT_TRUE(died_by(await_exit(session), signal.number));
    EXPECT_TRUE(modes_restored(session));
    EXPECT_EQ(menu_program_args(session), std::vector<std::string>{});
    EXPECT_EQ(processes_in(session_dir(session)), std::vector<pid_t>{});
  }
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Phases, SignalAtRandomMoment,
                         ::testing::Combine(::testing::ValuesIn(PHASES), ::testing::ValuesIn(ENDING_SIGNALS)),
                         case_name);

// Signals while the program is blocked outside its key wait.

// The pager on a pipe whose writer runs `writer` and then sleeps long: the
// writer's pid lands in writer.pid.
SessionOptions pager_on_pipe(const std::string& writer) {
  SessionOptions options;
  options.program = "/bin/sh";
  options.args = {"-c",
                  "mkfifo slow && { (" + writer + "exec sleep 60) > slow & echo $! > writer.pid; exec \"$0\" slow; }",
                  PAGER_PATH};
  return options;
}

// One line, then nothing: the pager is paging, the terminal its own.
SessionOptions pager_on_slow_pipe() { return pager_on_pipe("printf 'one\\r\\n'; "); }

// Nothing yet: the pager waits for the file's first bytes before it sets up
// the terminal.
SessionOptions pager_on_silent_pipe() { return pager_on_pipe(""); }

// Pages of full lines, far more than a terminal that stopped reading takes.
SessionOptions pager_on_long_pages() {
  std::string file;
  for (int i = 1; i <= 24 * 200; ++i) file += "line " + std::to_string(i) + std::string(70, static_cast<char>('a' + i % 26)) + "\r\n";
  return pager_session(file);
}

struct Blocked {
  const char* name;
  SessionOptions (*options)();
  long call;  // where it is then blocked
  bool raw;   // and whether the program has set up the terminal by then
};

const Blocked BLOCKED[] = {
    {"reading_a_slow_pipe", pager_on_slow_pipe, SYS_read, true},
    {"waiting_for_a_slow_pipe_s_first_bytes", pager_on_silent_pipe, SYS_read, false},
    // Keys typed in bulk show page after page; nothing reads them.
    {"writing_to_a_terminal_that_stopped_reading", pager_on_long_pages, SYS_write, true},
};

void PrintTo(const Blocked& blocked, std::ostream* out) { *out << blocked.name; }

// Ends what the session's shell left running (the slow pipe's writer).
void end_writer(Session* session) {
  std::ifstream file(session_dir(session) + "/writer.pid");
  pid_t writer = 0;
  if (file >> writer && writer > 0) kill(writer, SIGKILL);
}

// A signal, or the keyboard's Ctrl-C (number 0), which ends the pager with
// status 130.
const Signal BLOCKED_ENDINGS[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT},
                                  {"SIGQUIT", SIGQUIT}, {"CtrlC", 0}};

using BlockedCase = std::tuple<Blocked, Signal>;
class SignalWhileBlocked : public ::testing::TestWithParam<BlockedCase> {};

TEST_P(SignalWhileBlocked, EndsAtOnceWithTheTerminalRestored) {
  const auto& [blocked, signal] = GetParam();
  ScopedSession session(blocked.options());
  pid_t pid = -1;
  ASSERT_TRUE(eventually([&] { return (pid = program_pid(session, "pager")) > 0; }));
  if (blocked.call == SYS_write) {
    ASSERT_TRUE(await_screen_where(session, shows(25, "... Press Any Key for More")));
    type_bytes(session, std::string(200, ' '));
  }
  long call = blocked.call;  // clang 14 lets no lambda capture a structured binding
  ProgramTerminal terminal(pid);
  tcflag_t cooked = blocked.raw ? 0 : ECHO | ICANON;
  ASSERT_TRUE(eventually([&] { return blocked_call(pid) == call && terminal.cooked_flags() == cooked; }))
      << "in call " << blocked_call(pid) << ", terminal flags " << terminal.cooked_flags();
  if (signal.number) {
    kill(pid, signal.number);
  } else {
    type_bytes(session, "\x03");
  }
  EXPECT_TRUE(ended_without_reading(pid)) << "still blocked in call " << blocked_call(pid);
  int status = await_exit(session);
  EXPECT_TRUE(signal.number ? died_by(status, signal.number) : exited_with(status, 130));
  EXPECT_TRUE(modes_restored(session));
  EXPECT_EQ(menu_program_args(session), std::vector<std::string>{});
  end_writer(session);
  EXPECT_TRUE(eventually([&] { return processes_in(session_dir(session)).empty(); }));
}

std::string blocked_name(const ::testing::TestParamInfo<BlockedCase>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Blocked, SignalWhileBlocked,
                         ::testing::Combine(::testing::ValuesIn(BLOCKED), ::testing::ValuesIn(BLOCKED_ENDINGS)),
                         blocked_name);

// Under a locale that names no character set the viewer asks the terminal
// whether it decodes UTF-8; when the terminal has stopped reading (its
// output queue kept full by a writer that goes on writing), the question's
// write blocks. An ending signal acts there too, with the terminal given
// back its modes.
SessionOptions viewer_asking_a_stuck_terminal() {
  SessionOptions options = viewer_session(EMPTY_DATA);
  options.lang = "C";
  options.args = {"-c", "(exec tr '\\0' x < /dev/zero) & echo $! > writer.pid; sleep 0.3; exec \"$0\"", options.program};
  options.program = "/bin/sh";
  return options;
}

// Ends the writer whatever the test's outcome, before the session ends: a
// program killed while it and the writer both wait on the full terminal may
// spin in the kernel until the writer is gone.
struct WriterEnded {
  Session* session;
  ~WriterEnded() { end_writer(session); }
};

// Stuck on the full terminal: writing the question, or, when the question
// got in before the queue filled, waiting for it to drain to put the modes
// back.
bool stuck_on_output(long call) { return call == SYS_write || call == SYS_ioctl; }

// Under load the kernel may spin in the write instead, with both writers on
// the full terminal, and take the signal only once the other writer is gone;
// that is the kernel's doing, not the program's.
bool spins_in_the_kernel(pid_t pid) {
  unsigned long before = system_ticks(pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return system_ticks(pid) > before + 5;
}

class SignalWhileProbing : public ::testing::TestWithParam<Signal> {};

TEST_P(SignalWhileProbing, EndsAtOnceWithTheTerminalRestored) {
  ScopedSession session(viewer_asking_a_stuck_terminal());
  WriterEnded writer{session};
  pid_t pid = -1;
  ASSERT_TRUE(eventually([&] { return (pid = program_pid(session, "tiempora")) > 0; }));
  ProgramTerminal terminal(pid);
  ASSERT_TRUE(eventually([&] { return stuck_on_output(blocked_call(pid)) && terminal.cooked_flags() == 0; }))
      << "in call " << blocked_call(pid) << ", terminal flags " << terminal.cooked_flags();
  kill(pid, GetParam().number);
  if (!ended_without_reading(pid)) {
    if (spins_in_the_kernel(pid)) GTEST_SKIP() << "the kernel spins writing to the full terminal";
    ADD_FAILURE() << "still blocked in call " << blocked_call(pid);
  }
  end_writer(session);
  EXPECT_TRUE(died_by(await_exit(session), GetParam().number));
  EXPECT_TRUE(modes_restored(session));
}

std::string signal_name(const ::testing::TestParamInfo<Signal>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileProbing, ::testing::ValuesIn(ENDING_SIGNALS), signal_name);

// A signal the program was started with ignored, as under nohup, stays
// ignored: the viewer goes on and hands off as usual.
TEST(SignalIgnoredAtStart, StaysIgnored) {
  struct Ignored {
    const char* trap;
    int number;
  } cases[] = {{"TERM", SIGTERM}, {"HUP", SIGHUP}, {"INT", SIGINT}, {"QUIT", SIGQUIT}};
  for (const Ignored& c : cases) {
    SessionOptions options = viewer_session(EMPTY_DATA);
    options.args = {"-c", std::string("trap '' ") + c.trap + "; exec \"$0\"", TIEMPORA_PATH};
    options.program = "/bin/sh";
    ScopedSession session(options);
    ASSERT_TRUE(await_screen_where(session, shows(7, "There are fifteen tenses"))) << c.trap;
    signal_program(session, c.number);
    type_bytes(session, "\r");
    EXPECT_TRUE(await_screen_where(session, shows(6, "The last eight tenses"))) << c.trap;
    type_bytes(session, "\x1b");
    EXPECT_EQ(menu_program_args(session), SECTION_ARGS) << c.trap;
    EXPECT_TRUE(modes_restored(session)) << c.trap;
  }
}

// Stopped by kill (SIGTSTP, which the program catches, or SIGSTOP, which it
// cannot) and continued: the terminal is the program's again, raw, with its
// screen redrawn over what the shell wrote, and the next key acts at once.
TEST(StopThenContinue, TakesTheTerminalUpAgainAndRedraws) {
  for (int stop : {SIGTSTP, SIGSTOP}) {
    for (int rows : {24, 25}) {
      SCOPED_TRACE(std::string(stop == SIGTSTP ? "SIGTSTP" : "SIGSTOP") + ", " + std::to_string(rows) + " rows");
      std::string file = numbered_lines(1, rows * 3);
      std::vector<ScreenGrid> pages = pager_pages(file, rows);
      SessionOptions options = pager_session(file);
      options.rows = rows;
      ScopedSession session(options);
      ASSERT_TRUE(screen_shown(session, pages[0]));
      pid_t pid = program_pid(session, "pager");
      ASSERT_GT(pid, 0);
      ProgramTerminal terminal(pid);
      ASSERT_GE(terminal.fd, 0);

      signal_program(session, stop);
      ASSERT_TRUE(await_stopped(session));
      if (stop == SIGTSTP) {
        EXPECT_EQ(terminal.cooked_flags(), tcflag_t{ECHO | ICANON}) << "the terminal is handed back while stopped";
      }
      shell_takes_terminal(session, "\r\n[1]+  Stopped                 pager text.txt\r\n$ fg\r\n");
      settle(session);
      signal_program(session, SIGCONT);

      EXPECT_TRUE(screen_shown(session, pages[0]));
      EXPECT_EQ(terminal.cooked_flags(), tcflag_t{0});
      type_bytes(session, " ");
      EXPECT_TRUE(screen_shown(session, pages[1]));
      type_bytes(session, "\x1b");
      EXPECT_EQ(menu_program_args(session), SECTION_ARGS);
      EXPECT_TRUE(modes_restored(session));
    }
  }
}

// A terminal that goes away: the kernel's SIGHUP ends the program by that
// signal; with SIGHUP ignored the program finds the terminal gone and ends
// with status 129. Its own pseudo-terminal, for the harness keeps its side
// open to the end.
TEST(HangUp, EndsBySighupOrWithStatus129WhenIgnored) {
  for (bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "SIGHUP ignored" : "SIGHUP caught");
    int master = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (ignored) signal(SIGHUP, SIG_IGN);
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      execl(TIEMPORA_PATH, TIEMPORA_PATH, static_cast<char*>(nullptr));
      _exit(127);
    }
    std::string shown;
    for (Clock::time_point deadline = Clock::now() + PATIENCE;
         shown.find("Press ENTER") == std::string::npos && Clock::now() < deadline;) {
      pollfd ready{master, POLLIN, 0};
      char buffer[4096];
      ssize_t n = poll(&ready, 1, 50) > 0 ? read(master, buffer, sizeof buffer) : 0;
      if (n > 0) shown.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_NE(shown.find("Press ENTER"), std::string::npos) << "the first screen never came";
    close(master);
    int status = -1;
    bool ended = eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(ignored ? exited_with(status, 129) : died_by(status, SIGHUP));
  }
}
}  // namespace
