// The parts of the terminal backend, shared between its files: the screen
// (terminal_screen.cc), the keyboard (terminal_input.cc), and the lifecycle
// with its terminal modes and signals (terminal.cc).
#pragma once

#include <signal.h>

#include <cstddef>
#include <cstdint>

#include "console/backend.h"
#include "console/terminal_caps.h"

// Screen. Opening reads the terminal's description and gives the console's
// row count.
CapsLoad screen_open(bool utf8, int* rows);
void screen_close();
// The program draws on the terminal's own screen, as a PC program does, so
// what it shows stays there when it hands off or ends. Taking the screen: the
// whole screen is drawn with the next frame.
void screen_enter();
// Before the hand-off: the terminal's own colours, the screen and the cursor
// left as they are.
void screen_leave();
// At the end: the screen left as it is, the terminal's own colours, and the
// cursor on the line below it (the notice, if shown, is cleared instead).
void screen_end();
// The bytes screen_end sends, kept ready for a signal handler, which may
// only write them. Async-signal-safe.
const char* screen_end_bytes(size_t* length);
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

// Signals: the set the key wait blocks outside its poll, whether a resize or
// a continue is waiting to be acted on, and acting on it (a redraw). Signals
// that end or stop the program act at once wherever it is.
const sigset_t* handled_signals();
bool signal_waiting();
void act_on_signals();
// The terminal has gone away: restores what can be restored and exits 129.
[[noreturn]] void terminal_lost();
