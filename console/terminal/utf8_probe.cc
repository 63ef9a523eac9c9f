#include "console/terminal/utf8_probe.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "console/terminal/terminal_write.h"

namespace {
using Clock = std::chrono::steady_clock;

// A terminal that answers does so within a round trip, even over a slow
// remote link; one that has not answered the first question by then is
// taken to have no report; an answer later still is owed to the key decoder,
// which drops it.
constexpr auto FIRST_ANSWER_WAIT = std::chrono::milliseconds(500);
constexpr auto SECOND_ANSWER_WAIT = std::chrono::milliseconds(1000);
// Keys typed while waiting are kept up to this many bytes; past it the rest
// stays unread in the terminal.
constexpr size_t KEPT_BYTES = 64;
// é in UTF-8: both bytes are printable in every 8-bit character set.
constexpr char TWO_BYTE_CHARACTER[] = "\xc3\xa9";

std::string input;  // read from the terminal and not yet taken
int reports_owed = 0;  // asked for and not yet come

// The signals that end or stop the program act during the probe too, even
// while its question waits for a terminal that stopped reading: each first
// gives the terminal back its modes, then goes on as it would have without
// the probe.
constexpr int PROBE_SIGNALS[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP};
constexpr size_t PROBE_SIGNAL_COUNT = std::size(PROBE_SIGNALS);
termios modes_found;
struct sigaction actions_found[PROBE_SIGNAL_COUNT];

void on_probe_signal(int signal_number) {
  int saved_errno = errno;
  tcsetattr(STDIN_FILENO, TCSANOW, &modes_found);
  for (size_t i = 0; i < PROBE_SIGNAL_COUNT; ++i)
    if (PROBE_SIGNALS[i] == signal_number) sigaction(signal_number, &actions_found[i], nullptr);
  raise(signal_number);  // delivered as the handler returns, by the action found
  errno = saved_errno;
}

void catch_probe_signals() {
  struct sigaction action {};
  action.sa_handler = on_probe_signal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < PROBE_SIGNAL_COUNT; ++i) {
    sigaction(PROBE_SIGNALS[i], nullptr, &actions_found[i]);
    if (actions_found[i].sa_handler != SIG_IGN) sigaction(PROBE_SIGNALS[i], &action, nullptr);
  }
}

void restore_probe_signals() {
  for (size_t i = 0; i < PROBE_SIGNAL_COUNT; ++i) sigaction(PROBE_SIGNALS[i], &actions_found[i], nullptr);
}

bool write_all(const std::string& bytes) { return tty_write_all(bytes.data(), bytes.size()); }

// Reads until a position report is whole or `wait` passes.
bool await_report(Clock::duration wait, int* row, int* column) {
  Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
    if (take_position_report(input, row, column)) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || input.size() >= KEPT_BYTES) return false;
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    int got = poll(&ready, 1, static_cast<int>(left));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || !(ready.revents & POLLIN)) return false;
    char buffer[KEPT_BYTES];
    ssize_t n = read(STDIN_FILENO, buffer, KEPT_BYTES - input.size());
    if (n <= 0) return false;
    input.append(buffer, static_cast<size_t>(n));
  }
}

// The terminal's columns; 0 when it does not say.
int terminal_width() {
  winsize size{};
  return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// Asks where the cursor is, shows the two-byte character and asks again.
Utf8Probe ask(const std::string& ask_position) {
  int row = 0, column = 0;
  if (!write_all(ask_position)) return Utf8Probe::no_answer;
  reports_owed = 1;
  if (!await_report(FIRST_ANSWER_WAIT, &row, &column)) return Utf8Probe::no_answer;
  reports_owed = 0;
  std::string show;
  int width = terminal_width();
  if (width > 0 && column >= width - 1) {  // where the character would wait to wrap
    show = "\r";
    column = 1;
  }
  show += TWO_BYTE_CHARACTER;
  int after_row = 0, after_column = 0;
  if (!write_all(show + ask_position)) return Utf8Probe::does_not;
  reports_owed = 1;
  if (!await_report(SECOND_ANSWER_WAIT, &after_row, &after_column)) return Utf8Probe::does_not;
  reports_owed = 0;
  int moved = after_row == row ? after_column - column : 0;
  if (moved == 1 || moved == 2) {  // the character blanked again
    std::string back(static_cast<size_t>(moved), '\b');
    write_all(back + std::string(static_cast<size_t>(moved), ' ') + back);
  }
  return moved == 1 ? Utf8Probe::decodes : Utf8Probe::does_not;
}
}  // namespace

bool take_position_report(std::string& text, int* row, int* column) {
  for (size_t start = text.find('\x1b'); start != std::string::npos; start = text.find('\x1b', start + 1)) {
    size_t at = start + 1;
    if (at >= text.size() || text[at++] != '[') continue;
    int numbers[2] = {0, 0};
    bool whole = false;
    for (int i = 0; i < 2; ++i) {
      size_t digits = at;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - digits < 5)
        numbers[i] = numbers[i] * 10 + (text[at++] - '0');
      char end = i == 0 ? ';' : 'R';
      if (at == digits || at >= text.size() || text[at] != end) break;
      ++at;
      whole = i == 1;
    }
    if (!whole) continue;
    *row = numbers[0];
    *column = numbers[1];
    text.erase(start, at - start);
    return true;
  }
  return false;
}

Utf8Probe probe_utf8(const std::string& ask_position) {
  if (ask_position.empty() || tcgetattr(STDIN_FILENO, &modes_found) != 0) return Utf8Probe::no_answer;
  catch_probe_signals();
  termios raw = modes_found;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  Utf8Probe answer = ask(ask_position);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &modes_found);  // never a flush: typed keys stay
  restore_probe_signals();
  return answer;
}

int take_position_reports_owed() {
  int owed = reports_owed;
  reports_owed = 0;
  return owed;
}

size_t take_keys_typed_during_probe(uint8_t* into, size_t room) {
  size_t taken = std::min(room, input.size());
  std::memcpy(into, input.data(), taken);
  input.erase(0, taken);
  return taken;
}
