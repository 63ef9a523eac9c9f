// The PC colour text console that both programs draw on.
//
// The screen is cell memory: rows of 80 two-byte cells, character byte
// (code page 437) first, colour byte second (foreground in the low four bits,
// background in the next three). Drawing only changes the cell memory; the
// backend shows it when the program waits for a key, sounds the bell, hands
// off or ends. Programs see only this interface, never the terminal library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/screen_size.h"

// Video modes, in PC BIOS numbering. The console reports colour text mode
// when it has a terminal, and NONE when it has not.
constexpr int VIDEO_MODE_COLOR_TEXT = 3;
constexpr int VIDEO_MODE_NONE = 0xFF;

// Key codes getch returns.
constexpr int KEY_CODE_EXTENDED = 0;  // the scan code follows on the next call
constexpr int KEY_CODE_CTRL_C = 3;
constexpr int KEY_CODE_ENTER = 13;
constexpr int KEY_CODE_ESCAPE = 27;

struct DisplayConfig {
  int video_mode;
  int text_rows;
  int text_cols;
};

// Starts the console on the terminal. False when standard input or output is
// not a terminal, or the terminal's type is unknown or cannot address the
// cursor. The terminal is restored at exit whichever way the program ends.
bool console_start();
// Why console_start failed, as a clause to follow the program's name
// ("needs a terminal: ..."); empty when it has not failed.
const char* console_start_failure();
// Restores the terminal; the console can be started again.
void console_end();
// Restores the terminal with its screen cleared, in the terminal's own
// colours, and the cursor at the top left: for a program whose last screen
// must not stay behind it.
void console_end_cleared();
bool console_active();
// Hands the terminal back (before replacing the program) and takes it up again
// with the screen intact.
void console_suspend();
void console_resume();
// In the pager Ctrl-C ends the program at once (status 130) instead of being
// returned as code 3, even while the program is busy or blocked elsewhere.
void console_set_break_ends_program(bool on);
// Ends the program as Ctrl-C does there: the terminal restored, status 130.
[[noreturn]] void console_break();

// Used by the viewer. Coordinates are 1-based (column, row).
void textcolor(int color);
void textbackground(long color);
void clrscr();
void gotoxy(int x, int y);
// Writes text literally: no format conversions. Character 7 sounds the bell.
void cprintf(const char* text);
// Writes `length` bytes as their glyphs, moving like cprintf but with no
// exception for character 7: for text read from files, which must never make
// the terminal do anything but show it.
void cprint_glyphs(const char* text, size_t length);
// Waits for a key: 13 Enter, 27 Escape, the character code otherwise; 0 and
// then the scan code for a key that has none.
int getch();

// Used by the pager. Coordinates are 1-based (row, column).
void query_display_config(DisplayConfig* config);
void set_background_color(long color);
void set_text_color(int color);
void clear_screen();
void set_text_position(int row, int column);
// The cell memory: text_rows rows of ROW_BYTES bytes.
uint8_t* screen_cells();

// The console's text-row count: the window's height (24 at least), which
// follows the window when it is resized; 25 without a terminal.
int screen_rows();
// Called when the row count changes, after the rows were cut or added (see
// screen_set_rows) and before the screen is shown again, with the old and the
// new count: a program whose screen has a row tied to the bottom moves it.
// Null: none.
void console_on_resize(void (*handler)(int old_rows, int new_rows));
