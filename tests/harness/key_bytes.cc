// Key sequences from the terminfo entry the sessions' terminal claims to be.
// Kept apart: terminfo's header defines many short macro names.
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "tests/harness/session.h"

namespace {
constexpr char TERMINAL_TYPE[] = "xterm-256color";

// Loads the terminfo entry of xterm-256color, once.
void load_terminfo() {
  static bool loaded = false;
  if (loaded) return;
  int error = 0;
  if (setupterm(TERMINAL_TYPE, STDOUT_FILENO, &error) != OK)
    throw std::runtime_error(std::string("no terminfo entry for ") + TERMINAL_TYPE);
  loaded = true;
}

// The keys whose sequence follows the cursor key mode: ESC O x in application
// mode, ESC [ x in normal mode.
bool follows_cursor_key_mode(const std::string& sequence) {
  return sequence.size() == 3 && sequence[0] == '\x1b' && sequence[1] == 'O' &&
         std::string("ABCDHF").find(sequence[2]) != std::string::npos;
}
}  // namespace

std::string terminfo_string(const char* capability) {
  load_terminfo();
  const char* value = tigetstr(capability);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1))
    throw std::invalid_argument(std::string("no terminfo string capability ") + capability);
  return value;
}

std::string key_bytes(const char* capability) {
  std::string sequence = terminfo_string(capability);
  if (follows_cursor_key_mode(sequence)) sequence[1] = '[';
  return sequence;
}
