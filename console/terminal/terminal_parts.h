// The parts of the terminal backend, shared between its files: the
// terminal's screen (terminal_screen.cc), its keyboard (terminal_input.cc),
// the lifecycle with its modes (terminal.cc) and the signals
// (terminal_signals.cc). The tty_ names
// are the terminal's side; "screen" alone is the console's cell memory.
#pragma once

#include <signal.h>

#include <cstddef>
#include <cstdint>

#include "console/backend.h"
#include "console/terminal/terminal_caps.h"

// The terminal's screen. Opening reads its description, then finds out how
// it shows glyphs in the locale's character set `codeset` (asking the
// terminal when the locale does not say), and gives the console's row count.
CapsLoad tty_open(const char* codeset, int* rows);
void tty_close();
// The program draws on the terminal's own screen, as a PC program does, so
// what it shows stays there when it hands off or ends. Taking the screen: the
// whole screen is drawn with the next frame.
void tty_enter();
// Before the hand-off: the terminal's own colours, the screen and the cursor
// left as they are.
void tty_leave();
// At the end: the screen left as it is, the terminal's own colours, and the
// cursor on the line below it (the notice, if shown, is cleared instead).
void tty_end();
// The bytes tty_end sends, kept ready for a signal handler, which may
// only write them. Async-signal-safe.
const char* tty_end_bytes(size_t* length);
// From now on tty_end clears the screen to the terminal's own colours and
// puts the cursor at the top left, instead of leaving the last screen.
void tty_clear_at_end();
void tty_present(const uint8_t* cells, int rows, int cursor_x, int cursor_y);
void tty_bell();
// Redraws the whole screen from the last frame at the terminal's current
// size, or shows the size notice when the terminal is too small for it.
void tty_redraw();
// True while the size notice stands in place of the screen: while the
// window is smaller than 80 x 24.
bool tty_hidden();
// The window's height when the console's row count must change to it (the
// window was resized to at least 80 x 24), taken as the console's from now
// on; 0 when it need not change.
int tty_take_rows_due();

// Keyboard.
void tty_input_reset();
Key tty_read_key();

// Modes and lifecycle, for the signal handlers: each is async-signal-safe.
// Whether the terminal is in our modes (not ended, not given back).
bool tty_taken();
// Whether the terminal's own Ctrl-C ends the program.
bool tty_break_ends_program();
// Our modes set again at once, after a stop.
void tty_raw_modes_now();
// The end bytes written and the terminal's own modes restored at once,
// without waiting for a terminal that stopped reading.
void tty_give_back_now();
// The terminal has gone away: restores what can be restored and exits 129.
[[noreturn]] void tty_lost();

// Ends the key wait, from a signal handler: a resize or a continue is
// waiting to be acted on. Async-signal-safe.
void wake_key_wait();

// Signals: catching them and giving back the handlers found; whether a
// resize or a continue is waiting to be acted on, and acting on it (a
// redraw). Signals that end or stop the program act at once wherever it is.
void install_signal_handlers();
void restore_signal_handlers();
bool signal_waiting();
void act_on_signals();
