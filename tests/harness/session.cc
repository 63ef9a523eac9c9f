#include "tests/harness/session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <stdexcept>

#include "console/utf8.h"
#include "tests/harness/decode.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long the harness waits for a screen or an exit before it gives up. Only
// a failing test ever waits this long.
constexpr auto PATIENCE = std::chrono::seconds(10);
constexpr int READ_STEP_MS = 20;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A fresh folder for one session, in TMPDIR or /tmp.
std::string make_folder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/session-XXXXXX";
  if (!mkdtemp(pattern.data())) fail("mkdtemp " + pattern);
  return pattern;
}

// A fresh folder with the fixtures and, when asked, the fake menu program.
std::string prepare_folder(const SessionOptions& options) {
  std::string dir = make_folder();
  if (!options.copy_of.empty()) fs::copy(options.copy_of, dir, fs::copy_options::recursive);
  for (const auto& [name, contents] : options.files) {
    fs::path path = fs::path(dir) / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
  }
  if (options.with_menu_program) {
    fs::path menu = fs::path(dir) / "ardel.exe";
    fs::copy_file(FAKE_ARDEL_PATH, menu);
    fs::permissions(menu, fs::perms(0755));
  }
  return dir;
}

std::string variable_name(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// Whether an environment entry is one the session sets for itself.
bool replaced_by_session(const std::string& entry) {
  static const char* const names[] = {"TERM=", "LANG=", "LC_", "LINES=", "COLUMNS=", "TERMCAP=", "COLORTERM="};
  for (const char* name : names)
    if (entry.rfind(name, 0) == 0) return true;
  return false;
}

// Sets, replaces or (for a bare NAME) removes one variable.
void apply_variable(std::vector<std::string>& env, const std::string& entry) {
  std::string name = variable_name(entry);
  std::erase_if(env, [&](const std::string& e) { return variable_name(e) == name; });
  if (entry.find('=') != std::string::npos) env.push_back(entry);
}

// The parent's environment with the terminal type and locale of a session.
std::vector<std::string> session_environment(const SessionOptions& options) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry)
    if (!replaced_by_session(*entry)) env.push_back(*entry);
  if (!options.term.empty()) env.push_back("TERM=" + options.term);
  if (!options.lang.empty()) env.push_back("LANG=" + options.lang);
  for (const std::string& entry : options.env) apply_variable(env, entry);
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  for (std::string& text : texts) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

// The argument and environment vectors, built before fork.
struct Launch {
  std::vector<std::string> args;
  std::vector<std::string> env;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

// Builds the vectors the program of `options` is started with.
void prepare_launch(const SessionOptions& options, Launch& launch) {
  launch.args = {options.program};
  launch.args.insert(launch.args.end(), options.args.begin(), options.args.end());
  launch.env = session_environment(options);
  launch.argv = pointers(launch.args);
  launch.envp = pointers(launch.env);
}

// In the child: a clean slate of descriptors and signals, then the program.
[[noreturn]] void exec_in_folder(const std::string& dir, const Launch& launch) {
  if (chdir(dir.c_str()) != 0) _exit(127);
  close_range(3, ~0U, 0);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGWINCH}) signal(sig, SIG_DFL);
  execve(launch.argv[0], launch.argv.data(), launch.envp.data());
  static const char message[] = "session: cannot start the program\n";
  (void)!write(STDERR_FILENO, message, sizeof message - 1);
  _exit(127);
}

// Waits for `pid` until the deadline, reading its output meanwhile so it never
// blocks on a full pipe, then kills it; its wait status, or -1 when it had to
// be killed. `read_step` reads for up to a step and says whether anything came.
int wait_or_kill(pid_t pid, Clock::time_point deadline, const std::function<bool()>& read_step) {
  int status = 0;
  while (Clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    if (!read_step()) poll(nullptr, 0, READ_STEP_MS);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// Standard output and error of a run without a terminal, read as they come.
struct Capture {
  pollfd fds[2];
  std::string* texts[2];
};

// Reads what is ready within a step; false when nothing was (or both ended).
bool read_capture(Capture& capture) {
  if (poll(capture.fds, 2, READ_STEP_MS) <= 0) return false;
  for (int i = 0; i < 2; ++i) {
    pollfd& pipe = capture.fds[i];
    if (pipe.fd < 0 || !(pipe.revents & (POLLIN | POLLHUP))) continue;
    char buffer[4096];
    ssize_t n = read(pipe.fd, buffer, sizeof buffer);
    if (n > 0) {
      capture.texts[i]->append(buffer, static_cast<size_t>(n));
    } else {
      close(pipe.fd);
      pipe.fd = -1;
    }
  }
  return true;
}

// Writes all of `bytes`; false when the descriptor failed.
bool write_all(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno != EINTR) return false;
    if (n > 0) sent += static_cast<size_t>(n);
  }
  return true;
}

// The lines of a file; none when it cannot be read.
std::vector<std::string> read_lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}
}  // namespace

struct Session {
  pid_t pid = -1;
  int master = -1;
  int slave = -1;  // held open so the terminal's modes can be read after the end
  std::string dir;
  VTerm* terminal = nullptr;
  std::string output;
  std::string unfinished;  // the start of a character the next read completes
  std::string replies;  // what the emulator answers, until it is sent
  termios modes_before{};
  bool ended = false;
  int status = -1;
  int bells = 0;
  bool answers_queries = true;
  bool latin1_terminal = false;
  bool alternate_screen = false;
  bool cursor_visible = true;
  int mouse = VTERM_PROP_MOUSE_NONE;
};

namespace {
// libvterm's callbacks: the modes the program set, its bells and its answers.
int on_termprop(VTermProp prop, VTermValue* value, void* user) {
  Session* s = static_cast<Session*>(user);
  if (prop == VTERM_PROP_ALTSCREEN) s->alternate_screen = value->boolean;
  if (prop == VTERM_PROP_CURSORVISIBLE) s->cursor_visible = value->boolean;
  if (prop == VTERM_PROP_MOUSE) s->mouse = value->number;
  return 1;
}

int on_bell(void* user) {
  ++static_cast<Session*>(user)->bells;
  return 1;
}

void on_reply(const char* bytes, size_t length, void* user) {
  static_cast<Session*>(user)->replies.append(bytes, length);
}

const VTermScreenCallbacks screen_callbacks = {
    nullptr, nullptr, nullptr, on_termprop, on_bell, nullptr, nullptr, nullptr,
};

// A libvterm terminal of `rows` by `cols` for the session, its callbacks set.
void open_emulator(Session* s, int rows, int cols) {
  s->terminal = vterm_new(rows, cols);
  vterm_set_utf8(s->terminal, 1);
  vterm_output_set_callback(s->terminal, on_reply, s);
  VTermScreen* screen = vterm_obtain_screen(s->terminal);
  vterm_screen_set_callbacks(screen, &screen_callbacks, s);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
}

// Each byte as the ISO 8859-1 character it is, for the emulator, which decodes UTF-8.
std::string latin1_as_utf8(const std::string& bytes) {
  std::string text;
  for (char byte : bytes) append_utf8(text, static_cast<unsigned char>(byte));
  return text;
}

// How many bytes at the end of `bytes` start a UTF-8 character that they
// cut short.
size_t unfinished_utf8(const std::string& bytes) {
  for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;
    if (byte < 0xC2 || byte > 0xF4) return 0;
    size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    return length > back ? back : 0;
  }
  return 0;
}

// Reads what the program wrote within `timeout_ms`; false when nothing came.
// The kernel passes a long write on in pieces (of 2048 bytes), so one read
// may end inside a character. A terminal puts the character together; the
// emulator would show each piece as U+FFFD (the second one in front of the
// next text, which shifts the rows below), so the start waits for the rest.
bool read_output(Session* s, int timeout_ms) {
  pollfd ready{s->master, POLLIN, 0};
  if (poll(&ready, 1, timeout_ms) <= 0) return false;
  char buffer[65536];
  ssize_t n = read(s->master, buffer, sizeof buffer);
  if (n <= 0) return false;
  s->output.append(buffer, static_cast<size_t>(n));
  std::string shown(buffer, static_cast<size_t>(n));
  if (s->latin1_terminal) {
    shown = latin1_as_utf8(shown);
  } else {
    shown.insert(0, s->unfinished);
    s->unfinished = shown.substr(shown.size() - unfinished_utf8(shown));
    shown.resize(shown.size() - s->unfinished.size());
  }
  vterm_input_write(s->terminal, shown.data(), shown.size());
  // A terminal answers queries (cursor position, device attributes) at once.
  if (s->answers_queries && !s->replies.empty() && !write_all(s->master, s->replies)) fail("answering the program");
  s->replies.clear();
  return true;
}

// Takes in whatever the program has written so far.
void drain(Session* s) {
  while (read_output(s, 0)) {
  }
}

// Whether the program has ended, its wait status kept.
bool has_ended(Session* s) {
  if (!s->ended && waitpid(s->pid, &s->status, WNOHANG) == s->pid) s->ended = true;
  return s->ended;
}

// What the emulator sends for `key` now: it follows the modes the program set.
std::string emulator_key(Session* s, VTermKey key) {
  s->replies.clear();
  vterm_keyboard_key(s->terminal, key, VTERM_MOD_NONE);
  std::string sent = s->replies;
  s->replies.clear();
  return sent;
}

bool cursor_keys_in_application_mode(Session* s) { return emulator_key(s, VTERM_KEY_UP) == "\x1bOA"; }
bool keypad_in_application_mode(Session* s) { return emulator_key(s, VTERM_KEY_KP_0) != "0"; }

// Adds a line to `text` when a termios flag word changed.
void compare_flag(std::string& text, const char* name, tcflag_t before, tcflag_t after) {
  if (before == after) return;
  char line[96];
  std::snprintf(line, sizeof line, "%s 0%o before, 0%o after\n", name, before, after);
  text += line;
}

// Every termios flag word and control character that changed; empty when none did.
std::string termios_difference(const termios& before, const termios& after) {
  std::string text;
  compare_flag(text, "c_iflag", before.c_iflag, after.c_iflag);
  compare_flag(text, "c_oflag", before.c_oflag, after.c_oflag);
  compare_flag(text, "c_cflag", before.c_cflag, after.c_cflag);
  compare_flag(text, "c_lflag", before.c_lflag, after.c_lflag);
  for (int i = 0; i < NCCS; ++i)
    if (before.c_cc[i] != after.c_cc[i])
      text += "c_cc[" + std::to_string(i) + "] " + std::to_string(before.c_cc[i]) + " before, " +
              std::to_string(after.c_cc[i]) + " after\n";
  return text;
}
}  // namespace

Session* start_session(const SessionOptions& options) {
  std::unique_ptr<Session> owner(new Session);
  Session* s = owner.get();
  s->answers_queries = options.answers_queries;
  s->latin1_terminal = options.latin1_terminal;
  s->dir = prepare_folder(options);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  if (openpty(&s->master, &s->slave, nullptr, nullptr, &size) != 0) fail("openpty");
  fcntl(s->master, F_SETFD, FD_CLOEXEC);
  fcntl(s->slave, F_SETFD, FD_CLOEXEC);
  tcgetattr(s->slave, &s->modes_before);
  open_emulator(s, options.rows, options.cols);
  Launch launch;
  prepare_launch(options, launch);
  s->pid = fork();
  if (s->pid < 0) fail("fork");
  if (s->pid == 0) {
    if (login_tty(s->slave) != 0) _exit(127);
    if (!write_all(STDOUT_FILENO, options.screen_before)) _exit(127);
    exec_in_folder(s->dir, launch);
  }
  return owner.release();
}

void end_session(Session* s) {
  if (!has_ended(s)) {
    kill(s->pid, SIGKILL);
    waitpid(s->pid, &s->status, 0);
  }
  close(s->master);
  close(s->slave);
  vterm_free(s->terminal);
  std::error_code ignored;
  fs::remove_all(s->dir, ignored);
  delete s;
}

std::string session_dir(const Session* s) { return s->dir; }

void type_bytes(Session* s, const std::string& bytes) {
  if (!write_all(s->master, bytes)) fail("writing to the terminal");
}

void type_key(Session* s, const char* capability) {
  drain(s);
  type_bytes(s, cursor_keys_in_application_mode(s) ? terminfo_string(capability) : key_bytes(capability));
}

void resize_terminal(Session* s, int rows, int cols) {
  drain(s);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  vterm_set_size(s->terminal, rows, cols);
  if (ioctl(s->master, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
}

void signal_program(Session* s, int signal) { kill(s->pid, signal); }

bool await_stopped(Session* s) {
  Clock::time_point deadline = Clock::now() + PATIENCE;
  while (!s->ended && Clock::now() < deadline) {
    int status = 0;
    pid_t changed = waitpid(s->pid, &status, WNOHANG | WUNTRACED);
    if (changed == s->pid && WIFSTOPPED(status)) return true;
    if (changed == s->pid) {
      s->status = status;
      s->ended = true;
    }
    read_output(s, READ_STEP_MS);
  }
  return false;
}

void shell_takes_terminal(Session* s, const std::string& output) {
  if (tcsetattr(s->slave, TCSADRAIN, &s->modes_before) != 0) fail("tcsetattr");
  if (!write_all(s->slave, output)) fail("writing as the shell");
}

bool await_screen_where(Session* s, const std::function<bool(const ScreenGrid&)>& matches) {
  Clock::time_point deadline = Clock::now() + PATIENCE;
  for (;;) {
    drain(s);
    if (matches(decode_screen(s->terminal))) return true;
    bool finished = has_ended(s) && !read_output(s, 0);
    if (finished || Clock::now() >= deadline) return false;
    read_output(s, READ_STEP_MS);
  }
}

std::string await_screen(Session* s, const ScreenGrid& expected) {
  if (await_screen_where(s, [&](const ScreenGrid& shown) { return shown == expected; })) return "";
  return describe_differences(expected, decode_screen(s->terminal));
}

ScreenGrid current_screen(Session* s) {
  drain(s);
  return decode_screen(s->terminal);
}

TerminalCell terminal_cell_shown(Session* s, int column, int row) {
  drain(s);
  return terminal_cell_at(s->terminal, column, row);
}

void settle(Session* s, int quiet_ms) {
  Clock::time_point deadline = Clock::now() + PATIENCE;
  while (read_output(s, quiet_ms) && Clock::now() < deadline) {
  }
}

int await_exit(Session* s) {
  if (!has_ended(s)) {
    s->status = wait_or_kill(s->pid, Clock::now() + PATIENCE, [s] { return read_output(s, READ_STEP_MS); });
    s->ended = true;
  }
  drain(s);
  return s->status;
}

const std::string& output_bytes(const Session* s) { return s->output; }
int bells_rung(const Session* s) { return s->bells; }

std::vector<std::string> menu_program_args(Session* s) {
  await_exit(s);
  return read_lines(fs::path(s->dir) / "ardel.args");
}

std::vector<int> menu_program_fds(Session* s) {
  await_exit(s);
  std::vector<int> fds;
  for (const std::string& line : read_lines(fs::path(s->dir) / "ardel.fds")) fds.push_back(std::stoi(line));
  return fds;
}

std::string terminal_modes_difference(Session* s) {
  await_exit(s);
  termios after{};
  if (tcgetattr(s->slave, &after) != 0) fail("tcgetattr");
  std::string text = termios_difference(s->modes_before, after);
  if (s->alternate_screen) text += "alternate screen still on\n";
  if (!s->cursor_visible) text += "cursor still hidden\n";
  if (s->mouse != VTERM_PROP_MOUSE_NONE) text += "mouse reporting still on\n";
  if (cursor_keys_in_application_mode(s)) text += "cursor keys still in application mode\n";
  if (keypad_in_application_mode(s)) text += "keypad still in application mode\n";
  return text + pen_difference(s->terminal);
}

PlainRun run_without_terminal(const SessionOptions& options) {
  std::string dir = prepare_folder(options);
  Launch launch;
  prepare_launch(options, launch);
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) fail("pipe");
  pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    setsid();
    int null = open("/dev/null", O_RDONLY);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(out[1], STDOUT_FILENO) < 0 ||
        dup2(err[1], STDERR_FILENO) < 0)
      _exit(127);
    exec_in_folder(dir, launch);
  }
  close(out[1]);
  close(err[1]);

  PlainRun run;
  Capture capture{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}, {&run.out, &run.err}};
  run.status = wait_or_kill(pid, Clock::now() + PATIENCE, [&] { return read_capture(capture); });
  while ((capture.fds[0].fd >= 0 || capture.fds[1].fd >= 0) && read_capture(capture)) {
  }
  for (pollfd& pipe : capture.fds)
    if (pipe.fd >= 0) close(pipe.fd);
  run.menu_args = read_lines(fs::path(dir) / "ardel.args");
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return run;
}
