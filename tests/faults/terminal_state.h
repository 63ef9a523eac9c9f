// What a terminal holds besides its cells after a program's output: the
// cursor, and the window title and icon name, which text shown on the screen
// must never change.
#pragma once

#include <string>

struct TerminalState {
  int cursor_row = 0, cursor_col = 0;  // 0-based, as the terminal holds them
  bool cursor_visible = true;
  int title_changes = 0;  // window title or icon name set
  bool operator==(const TerminalState&) const = default;
};

// The state a terminal of `rows` by `cols` is in after `output`.
TerminalState terminal_state(const std::string& output, int rows, int cols);
// The state in words, for a failure message.
std::string describe(const TerminalState& state);
