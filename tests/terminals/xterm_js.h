// A headless xterm.js (the terminal of VS Code and of web terminals) reading
// back what a program wrote, so a test can see the same output on a second,
// independent emulator.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/harness/session.h"

// The screen xterm.js shows after `output`: 80 columns, `rows` rows.
ScreenGrid xterm_js_screen(const std::string& output, int rows);
// Whether xterm.js, given everything written to the session's terminal so
// far, shows `expected`; the differences when not. Blanks are compared as the
// eye sees them, without a foreground: xterm.js keeps only the background of
// an erased cell.
::testing::AssertionResult xterm_js_shows(Session* session, const ScreenGrid& expected);
