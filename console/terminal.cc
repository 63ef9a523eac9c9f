// The console on a real terminal, through curses: setting it up, handing it
// back (at the end, before the hand-off, on a stop) and taking it up again,
// and the signals that end or stop the program or resize its window.
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <iterator>

#include "console/keys.h"
#include "console/terminal_curses.h"
#include "console/terminal_parts.h"

namespace {
// SIGINT, SIGQUIT, SIGTERM and SIGHUP end the program: the terminal is
// restored first, then the program dies by the same signal.
constexpr int HANDLED_SIGNALS[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGWINCH};
constexpr size_t HANDLED_COUNT = std::size(HANDLED_SIGNALS);

SCREEN* terminal = nullptr;
bool curses_on = false;  // the terminal is in our modes (not ended, not handed back)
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
  if (curses_on) {
    endwin();
    curses_on = false;
  }
  restore_handlers();
  if (int signal_number = ending_signal) {
    ending_signal = 0;
    raise_default(signal_number);
    std::_Exit(128 + signal_number);
  }
}

void take_up() {
  if (!terminal || curses_on) return;
  install_handlers();
  curses_on = true;
  terminal_redraw();
}

// A stop sent by kill (the keyboard's Ctrl-Z arrives as a key): the terminal
// is handed back while stopped and taken up again on continuing.
void stop_program() {
  hand_back();
  raise_default(SIGTSTP);
  take_up();
}

bool usable_terminal() {
  const char* cursor_address = tigetstr("cup");
  return cursor_address && cursor_address != reinterpret_cast<const char*>(-1);
}

void load_terminal_keys() {
  clear_terminal_keys();
  for (const NamedKey& named : TERMINFO_KEYS) {
    const char* sequence = tigetstr(named.capability);
    if (sequence && sequence != reinterpret_cast<const char*>(-1))
      add_terminal_key(sequence, Key{KEY_CODE_EXTENDED, named.scan});
  }
}

void present(const uint8_t* cells, int rows, int cursor_x, int cursor_y) {
  if (curses_on) terminal_present(cells, rows, cursor_x, cursor_y);
}

Key read_key() { return curses_on ? terminal_read_key() : Key{KEY_CODE_ESCAPE, 0}; }

void bell() {
  if (curses_on) terminal_bell();
}

void suspend() { hand_back(); }
void resume() { take_up(); }

void end() {
  hand_back();
  if (terminal) {
    delscreen(terminal);
    terminal = nullptr;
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
  if (terminal) return nullptr;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  std::setlocale(LC_ALL, "");
  // Installed first, so that curses keeps them instead of its own.
  install_handlers();
  std::fflush(stdout);
  use_tioctl(TRUE);  // the size is the window's, never a stale LINES or COLUMNS
  terminal = newterm(nullptr, stdout, stdin);
  if (!terminal) {
    restore_handlers();
    return nullptr;
  }
  curses_on = true;
  if (!usable_terminal()) {
    end();
    return nullptr;
  }
  raw();
  noecho();
  nonl();
  *rows = std::clamp(LINES, MIN_TEXT_ROWS, MAX_TEXT_ROWS);
  screen_output_start(*rows, std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);
  load_terminal_keys();
  input_reset();
  return &terminal_backend;
}
