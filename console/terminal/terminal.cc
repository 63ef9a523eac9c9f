// The console on a real terminal: setting it up, giving it back (at the
// end, before the hand-off, on a stop) and taking it up again, and its modes.
// The signal handlers (terminal_signals.cc) give it back through the
// async-signal-safe tty_*_now functions here.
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
#include <string>

#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_caps.h"
#include "console/terminal/terminal_parts.h"

namespace {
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

// Raw: every key arrives as its bytes (Ctrl-Z included), nothing echoed,
// output sent as it is. Where Ctrl-C ends the program the terminal sends
// SIGINT for it, so that it ends a program blocked outside the key wait too.
// The terminal raises signals only for its session: on one that is not the
// controlling terminal (a program started under setsid) Ctrl-C stays a key,
// and the key wait ends the program for it.
bool is_controlling_terminal() { return tcgetsid(STDIN_FILENO) == getsid(0); }

void make_raw_modes() {
  bool signals_from_keys = break_ends_program && is_controlling_terminal();
  for (SavedModes& saved : saved_modes) {
    saved.raw = saved.found;
    cfmakeraw(&saved.raw);
    saved.raw.c_cc[VMIN] = 1;
    saved.raw.c_cc[VTIME] = 0;
    if (signals_from_keys) {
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

// The modes as the program found them.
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

// Saves the modes found and works out the raw ones; false when standard input has none.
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
  restore_signal_handlers();
}

// Takes the terminal up again after a suspend: our modes, the handlers and a whole redraw.
void take_up() {
  if (!terminal_open || taken) return;
  install_signal_handlers();
  taken = 1;
  set_raw_modes(TCSADRAIN);
  tty_enter();
  tty_redraw();
}

// The keys the terminal's description names, for the key decoder.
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

// Why the terminal TERM names cannot be used.
std::string describe_failure(CapsLoad loaded, const char* term) {
  std::string name = "TERM=" + shown_term(term);
  if (loaded == CapsLoad::no_description) return name + ": this terminal type is unknown here";
  return name + ": this terminal can't move its cursor";
}

// The Backend's operations: nothing reaches a terminal that is given back.
void backend_present(const uint8_t* cells, int rows, int cursor_x, int cursor_y) {
  if (taken) tty_present(cells, rows, cursor_x, cursor_y);
}

Key backend_read_key() { return taken ? tty_read_key() : Key{KEY_CODE_ESCAPE, 0}; }

void backend_bell() {
  if (taken) tty_bell();
}

void backend_suspend() { give_back(false); }
void backend_resume() { take_up(); }

// Gives the terminal back for good and forgets its description and keys.
void backend_end() {
  give_back(true);
  if (terminal_open) {
    tty_close();
    terminal_open = false;
  }
  clear_terminal_keys();
  tty_input_reset();
}

void backend_end_cleared() {
  tty_clear_at_end();
  backend_end();
}

const Backend terminal_backend = {backend_present, backend_read_key, backend_bell, backend_suspend,
                                  backend_resume,  backend_end,      backend_end_cleared};
}  // namespace

bool tty_taken() { return taken; }

bool tty_break_ends_program() { return break_ends_program; }

void tty_raw_modes_now() { set_raw_modes(TCSANOW); }

void tty_give_back_now() {
  if (!taken) return;
  write_end_bytes_now();
  restore_modes(TCSANOW);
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
  if (ends_program) install_signal_handlers();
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
  CapsLoad loaded = tty_open(nl_langinfo(CODESET), rows);
  if (loaded != CapsLoad::loaded) {
    failure = describe_failure(loaded, term);
    return nullptr;
  }
  failure.clear();
  terminal_open = true;
  load_terminal_keys();
  tty_input_reset();
  install_signal_handlers();
  taken = 1;
  set_raw_modes(TCSADRAIN);
  tty_enter();  // drawn with the first frame
  return &terminal_backend;
}
