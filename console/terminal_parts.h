// The parts of the terminal backend, shared between its files: the screen
// (terminal_screen.cc), the keyboard (terminal_input.cc), and the lifecycle
// with its terminal modes and signals (terminal.cc).
#pragma once

#include <signal.h>

#include <cstdint>

#include "console/backend.h"

// Screen. Opening reads the terminal's description (false when it has none
// that can address the cursor) and gives the console's row count.
bool screen_open(bool utf8, int* rows);
void screen_close();
// Taking the screen (the alternate screen, where the terminal has one; the
// whole screen is drawn with the next frame), and handing it back.
void screen_enter();
void screen_leave();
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
