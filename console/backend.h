// What the console core needs from whatever shows the cell memory and reads
// the keyboard: the real terminal, or the scripted one that tests drive.
#pragma once

#include <cstdint>

// One key press: a character code, or KEY_CODE_EXTENDED with a PC scan code.
struct Key {
  int code;
  int scan;
};

struct Backend {
  // Shows the cell memory and the cursor; only what changed needs sending.
  void (*present)(const uint8_t* cells, int rows, int cursor_x, int cursor_y);
  // Blocks until a key is pressed.
  Key (*read_key)();
  void (*bell)();
  void (*suspend)();
  void (*resume)();
  void (*end)();
  // Ends as `end` does, with the screen cleared to the terminal's own colours.
  void (*end_cleared)();
};

// The platform's backend: each backend library (the terminal's, the
// browser's, Windows') defines these, and a program links exactly one.
// Null when there is no screen it can use (platform_backend_failure says
// why); otherwise *rows is the console's text-row count.
const Backend* platform_backend_open(int* rows);
const char* platform_backend_failure();
// Whether Ctrl-C ends the program wherever it is (status 130) instead of
// arriving as a key.
void platform_set_break(bool ends_program);

// Makes `backend` the console's backend with a blank screen of `rows` rows.
void console_attach(const Backend* backend, int rows);
// The window now has `rows` rows (24 at least; a backend shows a notice
// instead while it is smaller than 80 x 24): the console's row count follows
// it, the program's resize handler adjusts its screen, and the whole screen
// is presented again. A backend calls it from read_key, while the program
// waits for a key.
void console_resize(int rows);
