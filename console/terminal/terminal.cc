// The console on a real terminal: setting it up, giving it back (at the
// end, before the hand-off, on a stop) and taking it up again, its modes, and
// the signals that end or stop the program or resize its window.
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <iterator>
#include <string>

#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_caps.h"
#include "console/terminal/terminal_parts.h"

namespace {
// SIGINT, SIGQUIT, SIGTERM and SIGHUP end the program wherever it is, even
// blocked in a read of a slow file or a write to a terminal that stopped
// reading: the terminal is restored first, then the program dies by the same
// signal. SIGTSTP stops it with the terminal given back; on SIGCONT (after
// any stop) it takes the terminal up again.
constexpr int HANDLED_SIGNALS[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
constexpr size_t HANDLED_COUNT = std::size(HANDLED_SIGNALS);

const char NO_TERMINAL[] = "needs a terminal: standard input and output must both be one";
std::string failure = NO_TERMINAL;

bool terminal_open = false;
// The terminal is in our modes (not ended, not given back); the signal
// handlers read it.
volatile sig_atomic_t taken = 0;
volatile sig_atomic_t break_ends_program = 0;

// The modes of standard input, and of standard output when it is another
// terminal: as the program found them, and as it uses them. Both are ready
// before a handler may need them.
struct SavedModes {
  int fd;
  termios found;
  termios raw;
  bool saved;
};
SavedModes saved_modes[2] = {{STDIN_FILENO, {}, {}, false}, {STDOUT_FILENO, {}, {}, false}};
struct sigaction previous_actions[HANDLED_COUNT];
bool handlers_installed = false;
sigset_t handled_set;

volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;

// Raw: every key arrives as its bytes (Ctrl-Z included), nothing echoed,
// output sent as it is. Where Ctrl-C ends the program the terminal sends
// SIGINT for it, so that it ends a program blocked outside the key wait too.
void make_raw_modes() {
  for (SavedModes& saved : saved_modes) {
    saved.raw = saved.found;
    cfmakeraw(&saved.raw);
    saved.raw.c_cc[VMIN] = 1;
    saved.raw.c_cc[VTIME] = 0;
    if (break_ends_program) {
      saved.raw.c_lflag |= ISIG | NOFLSH;
      saved.raw.c_cc[VINTR] = 3;
      saved.raw.c_cc[VQUIT] = _POSIX_VDISABLE;
      saved.raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    }
  }
}

// `when` is TCSADRAIN on the ordinary ways, TCSANOW in a handler, which must
// not wait for a terminal that may have stopped reading.
void set_raw_modes(int when) {
  for (const SavedModes& saved : saved_modes)
    if (saved.saved) tcsetattr(saved.fd, when, &saved.raw);
}

void restore_modes(int when) {
  for (const SavedModes& saved : saved_modes)
    if (saved.saved) tcsetattr(saved.fd, when, &saved.found);
}

// The end bytes, without waiting for a terminal that stopped reading: what
// is queued for it thrown away first when they don't fit. The descriptor is
// shared with the shell, so its flags are put back.
void write_end_bytes_now() {
  size_t length;
  const char* bytes = tty_end_bytes(&length);
  int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags < 0) return;
  fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
  if (write(STDOUT_FILENO, bytes, length) < 0 && errno == EAGAIN) {
    tcflush(STDOUT_FILENO, TCOFLUSH);
    (void)!write(STDOUT_FILENO, bytes, length);
  }
  fcntl(STDOUT_FILENO, F_SETFL, flags);
}

// From a handler, with only async-signal-safe calls: the end bytes written
// and the modes restored.
void give_back_now() {
  if (!taken) return;
  write_end_bytes_now();
  restore_modes(TCSANOW);
}

void default_action(int signal_number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
}

// A stop sent by kill (the keyboard's Ctrl-Z arrives as a key): the terminal
// is given back while stopped and taken up again on continuing. SIGSTOP,
// not SIGTSTP, so that a program whose process group has no shell (started
// alone on a terminal) stops too.
void stop_now() {
  bool was_taken = taken;
  give_back_now();
  raise(SIGSTOP);
  if (was_taken) set_raw_modes(TCSANOW);
  continued = 1;
  wake_key_wait();
}

void on_signal(int signal_number, siginfo_t* info, void*) {
  int saved_errno = errno;
  switch (signal_number) {
    case SIGWINCH:
      resized = 1;
      wake_key_wait();
      break;
    case SIGCONT:  // after a stop this handler did not see (SIGSTOP)
      if (taken) set_raw_modes(TCSANOW);
      continued = 1;
      wake_key_wait();
      break;
    case SIGTSTP:
      stop_now();
      break;
    default:
      give_back_now();
      // The terminal's own Ctrl-C, where it ends the program: as at a key wait.
      if (signal_number == SIGINT && break_ends_program && info && info->si_code == SI_KERNEL) _exit(130);
      default_action(signal_number);
      _exit(128 + signal_number);
  }
  errno = saved_errno;
}

// Catches the handled signals, except those the program was started with
// ignored (as under nohup): they stay ignored. Handlers that return restart
// what they interrupted, so a resize never cuts a file read short.
void install_handlers() {
  if (handlers_installed) return;
  struct sigaction action {};
  action.sa_sigaction = on_signal;
  sigemptyset(&handled_set);
  for (int signal_number : HANDLED_SIGNALS) sigaddset(&handled_set, signal_number);
  action.sa_mask = handled_set;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  for (size_t i = 0; i < HANDLED_COUNT; ++i) {
    sigaction(HANDLED_SIGNALS[i], nullptr, &previous_actions[i]);
    if (previous_actions[i].sa_handler == SIG_IGN) continue;
    sigaction(HANDLED_SIGNALS[i], &action, nullptr);
  }
  handlers_installed = true;
}

void restore_handlers() {
  if (!handlers_installed) return;
  for (size_t i = 0; i < HANDLED_COUNT; ++i) sigaction(HANDLED_SIGNALS[i], &previous_actions[i], nullptr);
  handlers_installed = false;
}

bool save_modes() {
  struct stat input {}, output {};
  saved_modes[0].saved = tcgetattr(STDIN_FILENO, &saved_modes[0].found) == 0;
  bool separate = fstat(STDIN_FILENO, &input) == 0 && fstat(STDOUT_FILENO, &output) == 0 && input.st_rdev != output.st_rdev;
  saved_modes[1].saved = separate && tcgetattr(STDOUT_FILENO, &saved_modes[1].found) == 0;
  make_raw_modes();
  return saved_modes[0].saved;
}

// Gives the terminal back as it was found, and the signals to their old
// handlers. An ending signal that comes meanwhile finds the terminal still
// taken and restores it itself; a stop or a continue waits until it is
// given back, so that it cannot make it raw again.
void give_back(bool at_end) {
  if (taken) {
    if (at_end) {
      tty_end();
    } else {
      tty_leave();
    }
    sigset_t stop_and_continue, old_mask;
    sigemptyset(&stop_and_continue);
    sigaddset(&stop_and_continue, SIGTSTP);
    sigaddset(&stop_and_continue, SIGCONT);
    sigprocmask(SIG_BLOCK, &stop_and_continue, &old_mask);
    restore_modes(TCSADRAIN);
    taken = 0;
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  }
  restore_handlers();
}

void take_up() {
  if (!terminal_open || taken) return;
  install_handlers();
  taken = 1;
  set_raw_modes(TCSADRAIN);
  tty_enter();
  tty_redraw();
}

void load_terminal_keys() {
  clear_terminal_keys();
  for (const NamedKey& named : TERMINFO_KEYS) {
    std::string sequence = terminal_string(named.capability);
    if (!sequence.empty()) add_terminal_key(sequence.c_str(), Key{KEY_CODE_EXTENDED, named.scan});
  }
}

// TERM as it may be shown in a message: printable ASCII only, not too long.
std::string shown_term(const char* term) {
  std::string shown;
  for (const char* p = term; *p && shown.size() < 40; ++p) shown += *p > ' ' && *p < 0x7F ? *p : '?';
  return shown;
}

std::string describe_failure(CapsLoad loaded, const char* term) {
  std::string name = "TERM=" + shown_term(term);
  if (loaded == CapsLoad::no_description) return name + ": this terminal type is unknown here";
  return name + ": this terminal can't move its cursor";
}

void backend_present(const uint8_t* cells, int rows, int cursor_x, int cursor_y) {
  if (taken) tty_present(cells, rows, cursor_x, cursor_y);
}

Key backend_read_key() { return taken ? tty_read_key() : Key{KEY_CODE_ESCAPE, 0}; }

void backend_bell() {
  if (taken) tty_bell();
}

void backend_suspend() { give_back(false); }
void backend_resume() { take_up(); }

void backend_end() {
  give_back(true);
  if (terminal_open) {
    tty_close();
    terminal_open = false;
  }
  clear_terminal_keys();
  tty_input_reset();
}

const Backend terminal_backend = {backend_present, backend_read_key, backend_bell, backend_suspend, backend_resume, backend_end};
}  // namespace

bool signal_waiting() { return resized || continued; }

// A continue: the shell may have written on the screen meanwhile.
void act_on_signals() {
  if (resized || continued) {
    resized = 0;
    continued = 0;
    tty_redraw();
  }
}

void tty_lost() {
  backend_end();
  std::exit(129);
}

// The handlers go in at once: a Ctrl-C typed before the terminal is set up
// (the pager waiting for its file's first bytes) reaches the program as the
// terminal's SIGINT too, and ends it the same way.
void platform_set_break(bool ends_program) {
  break_ends_program = ends_program;
  if (ends_program) install_handlers();
  if (!terminal_open) return;
  make_raw_modes();
  if (taken) set_raw_modes(TCSADRAIN);
}

const char* platform_backend_failure() { return failure.c_str(); }

const Backend* platform_backend_open(int* rows) {
  if (terminal_open) return nullptr;
  failure = NO_TERMINAL;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || !save_modes()) return nullptr;
  const char* term = std::getenv("TERM");
  if (!term || !*term) {
    failure = "TERM is not set: the terminal's type is unknown";
    return nullptr;
  }
  std::setlocale(LC_CTYPE, "");  // the character set is all the console needs of the locale
  CapsLoad loaded = tty_open(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0, rows);
  if (loaded != CapsLoad::loaded) {
    failure = describe_failure(loaded, term);
    return nullptr;
  }
  failure.clear();
  terminal_open = true;
  load_terminal_keys();
  tty_input_reset();
  install_handlers();
  taken = 1;
  set_raw_modes(TCSADRAIN);
  tty_enter();  // drawn with the first frame
  return &terminal_backend;
}
