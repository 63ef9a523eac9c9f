// The parts of the terminal backend, shared between its files: the screen
// (terminal_screen.cc), the keyboard (terminal_input.cc), and the lifecycle
// with its signals (terminal.cc).
#pragma once

#include <signal.h>

#include <cstdint>

#include "console/backend.h"

// Screen: call once curses is set up.
void screen_output_start(int rows, bool utf8);
void terminal_present(const uint8_t* cells, int rows, int cursor_x, int cursor_y);
void terminal_bell();
// Redraws the whole screen from the last frame at the terminal's current
// size, or shows the size notice when the terminal is too small for it.
void terminal_redraw();
// True while the size notice stands in place of the screen.
bool screen_hidden();

// Keyboard.
void input_reset();
Key terminal_read_key();

// Signals: the set the key wait blocks outside its poll, whether one of them
// is waiting to be acted on, and acting on it (which may end the program).
const sigset_t* handled_signals();
bool signal_waiting();
void act_on_signals();
// The terminal has gone away: restores what can be restored and exits 129.
[[noreturn]] void terminal_lost();
