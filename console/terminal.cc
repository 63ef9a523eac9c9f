// The console on a real terminal: setting it up, handing it back (at the
// end, before the hand-off, on a stop) and taking it up again, its modes, and
// the signals that end or stop the program or resize its window.
#include <langinfo.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <iterator>
#include <string>

#include "console/keys.h"
#include "console/terminal_caps.h"
#include "console/terminal_parts.h"

namespace {
// SIGINT, SIGQUIT, SIGTERM and SIGHUP end the program: the terminal is
// restored first, then the program dies by the same signal.
constexpr int HANDLED_SIGNALS[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGWINCH};
constexpr size_t HANDLED_COUNT = std::size(HANDLED_SIGNALS);

bool terminal_open = false;
bool taken = false;  // the terminal is in our modes (not ended, not handed back)

// The modes of standard input, and of standard output when it is another
// terminal, as the program found them.
struct SavedModes {
  int fd;
  termios modes;
  bool saved;
};
SavedModes saved_modes[2] = {{STDIN_FILENO, {}, false}, {STDOUT_FILENO, {}, false}};
struct sigaction previous_actions[HANDLED_COUNT];
bool handlers_installed = false;
sigset_t handled_set;

volatile sig_atomic_t ending_signal = 0;
volatile sig_atomic_t stop_requested = 0;
volatile sig_atomic_t resized = 0;

void note_signal(int signal_number) {
  if (signal_number == SIGWINCH) {
    resized = 1;
  } else if (signal_number == SIGTSTP) {
    stop_requested = 1;
  } else {
    ending_signal = signal_number;
  }
}

// Catches the handled signals, except those the program was started with
// ignored (as under nohup): they stay ignored.
void install_handlers() {
  if (handlers_installed) return;
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigemptyset(&handled_set);
  for (size_t i = 0; i < HANDLED_COUNT; ++i) {
    sigaction(HANDLED_SIGNALS[i], nullptr, &previous_actions[i]);
    if (previous_actions[i].sa_handler == SIG_IGN) continue;
    sigaction(HANDLED_SIGNALS[i], &action, nullptr);
    sigaddset(&handled_set, HANDLED_SIGNALS[i]);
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
  saved_modes[0].saved = tcgetattr(STDIN_FILENO, &saved_modes[0].modes) == 0;
  bool separate = fstat(STDIN_FILENO, &input) == 0 && fstat(STDOUT_FILENO, &output) == 0 && input.st_rdev != output.st_rdev;
  saved_modes[1].saved = separate && tcgetattr(STDOUT_FILENO, &saved_modes[1].modes) == 0;
  return saved_modes[0].saved;
}

// Raw: every key arrives as its bytes (Ctrl-C and Ctrl-Z included), nothing
// echoed, output sent as it is.
void set_raw_modes() {
  for (const SavedModes& saved : saved_modes) {
    if (!saved.saved) continue;
    termios raw = saved.modes;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(saved.fd, TCSADRAIN, &raw);
  }
}

void restore_modes() {
  for (const SavedModes& saved : saved_modes)
    if (saved.saved) tcsetattr(saved.fd, TCSADRAIN, &saved.modes);
}

void raise_default(int signal_number) {
  std::signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
}

// Hands the terminal back as it was found, and the signals to their old
// handlers; an ending signal that came meanwhile now ends the program.
void hand_back() {
  if (taken) {
    taken = false;
    screen_leave();
    restore_modes();
  }
  restore_handlers();
  if (int signal_number = ending_signal) {
    ending_signal = 0;
    raise_default(signal_number);
    std::_Exit(128 + signal_number);
  }
}

void take_up() {
  if (!terminal_open || taken) return;
  install_handlers();
  set_raw_modes();
  taken = true;
  screen_enter();
  terminal_redraw();
}

// A stop sent by kill (the keyboard's Ctrl-Z arrives as a key): the terminal
// is handed back while stopped and taken up again on continuing.
void stop_program() {
  hand_back();
  raise_default(SIGTSTP);
  take_up();
}

void load_terminal_keys() {
  clear_terminal_keys();
  for (const NamedKey& named : TERMINFO_KEYS) {
    std::string sequence = terminal_string(named.capability);
    if (!sequence.empty()) add_terminal_key(sequence.c_str(), Key{KEY_CODE_EXTENDED, named.scan});
  }
}

void present(const uint8_t* cells, int rows, int cursor_x, int cursor_y) {
  if (taken) terminal_present(cells, rows, cursor_x, cursor_y);
}

Key read_key() { return taken ? terminal_read_key() : Key{KEY_CODE_ESCAPE, 0}; }

void bell() {
  if (taken) terminal_bell();
}

void suspend() { hand_back(); }
void resume() { take_up(); }

void end() {
  hand_back();
  if (terminal_open) {
    screen_close();
    terminal_open = false;
  }
  clear_terminal_keys();
  input_reset();
}

const Backend terminal_backend = {present, read_key, bell, suspend, resume, end};
}  // namespace

const sigset_t* handled_signals() { return &handled_set; }

bool signal_waiting() { return ending_signal || stop_requested || resized; }

void act_on_signals() {
  if (ending_signal) hand_back();  // does not return
  if (stop_requested) {
    stop_requested = 0;
    stop_program();
  }
  if (resized) {
    resized = 0;
    terminal_redraw();
  }
}

void terminal_lost() {
  end();
  std::exit(129);
}

const Backend* terminal_backend_open(int* rows) {
  if (terminal_open) return nullptr;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || !save_modes()) return nullptr;
  std::setlocale(LC_CTYPE, "");  // the character set is all the console needs of the locale
  if (!screen_open(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0, rows)) return nullptr;
  terminal_open = true;
  load_terminal_keys();
  input_reset();
  install_handlers();
  set_raw_modes();
  taken = true;
  screen_enter();  // drawn with the first frame
  return &terminal_backend;
}
