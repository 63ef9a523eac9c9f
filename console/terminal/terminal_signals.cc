// The signals that end or stop the program or resize its window. SIGINT,
// SIGQUIT, SIGTERM and SIGHUP end the program wherever it is, even blocked in
// a read of a slow file or a write to a terminal that stopped reading: the
// terminal is restored first, then the program dies by the same signal.
// SIGTSTP stops it with the terminal given back; on SIGCONT (after any stop)
// it takes the terminal up again. A resize or a continue is only noted here
// and acted on at the key wait.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

#include "console/terminal/terminal_parts.h"

namespace {
constexpr int HANDLED_SIGNALS[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
constexpr size_t HANDLED_COUNT = std::size(HANDLED_SIGNALS);

struct sigaction previous_actions[HANDLED_COUNT];
bool handlers_installed = false;
sigset_t handled_set;

volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;

// Dies by the signal, as the program would without its handler.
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
  bool was_taken = tty_taken();
  tty_give_back_now();
  raise(SIGSTOP);
  if (was_taken) tty_raw_modes_now();
  continued = 1;
  wake_key_wait();
}

// The one handler of every handled signal.
void on_signal(int signal_number, siginfo_t* info, void*) {
  int saved_errno = errno;
  switch (signal_number) {
    case SIGWINCH:
      resized = 1;
      wake_key_wait();
      break;
    case SIGCONT:  // after a stop this handler did not see (SIGSTOP)
      if (tty_taken()) tty_raw_modes_now();
      continued = 1;
      wake_key_wait();
      break;
    case SIGTSTP:
      stop_now();
      break;
    default:
      tty_give_back_now();
      // The terminal's own Ctrl-C, where it ends the program: as at a key wait.
      if (signal_number == SIGINT && tty_break_ends_program() && info && info->si_code == SI_KERNEL) _exit(130);
      default_action(signal_number);
      _exit(128 + signal_number);
  }
  errno = saved_errno;
}
}  // namespace

// Catches the handled signals, except those the program was started with
// ignored (as under nohup): they stay ignored. Handlers that return restart
// what they interrupted, so a resize never cuts a file read short.
void install_signal_handlers() {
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

void restore_signal_handlers() {
  if (!handlers_installed) return;
  for (size_t i = 0; i < HANDLED_COUNT; ++i) sigaction(HANDLED_SIGNALS[i], &previous_actions[i], nullptr);
  handlers_installed = false;
}

bool signal_waiting() { return resized || continued; }

// A continue: the shell may have written on the screen meanwhile.
void act_on_signals() {
  if (resized || continued) {
    resized = 0;
    continued = 0;
    tty_redraw();
  }
}
