// A headless xterm.js (the terminal of VS Code and of web terminals) reading
// back what a program wrote, so a test can see the same output on a second,
// independent emulator.
#pragma once

#include <string>

#include "tests/harness/session.h"

// The screen xterm.js shows after `output`: 80 columns, `rows` rows.
ScreenGrid xterm_js_screen(const std::string& output, int rows);
// Empty when xterm.js, given everything written to the session's terminal so
// far, shows `expected`; otherwise the differences. Blanks are compared as the
// eye sees them, without a foreground: xterm.js keeps only the background of
// an erased cell.
std::string xterm_js_differences(Session* session, const ScreenGrid& expected);
