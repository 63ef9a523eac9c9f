// The console's lifecycle, its keyboard and its bell: the parts that reach
// the backend.
#include <cstdio>
#include <cstdlib>

#include "console/backend.h"
#include "console/console.h"
#include "console/screen.h"

namespace {
// Null while the console is not running. The functions below then make no backend call, and getch
// answers Escape.
const Backend* backend = nullptr;
bool break_ends_program = false;
// The scan code the next getch still owes, 0 to 255, or -1 for none; zero is a code that counts as
// owed.
int pending_scan = -1;
bool exit_hook_set = false;
void (*resize_handler)(int old_rows, int new_rows) = nullptr;

void show_screen() {
  if (!backend) return;
  const Screen& s = screen();
  backend->present(s.cells, s.rows, s.cursor_x, s.cursor_y);
}

void end_at_exit() { console_end(); }
}  // namespace

void console_attach(const Backend* b, int rows) {
  backend = b;
  pending_scan = -1;
  screen_reset(rows);
  // One registration serves every restart: at exit, console_end returns at once if the backend is
  // already gone.
  if (!exit_hook_set) {
    std::atexit(end_at_exit);
    exit_hook_set = true;
  }
}

void console_resize(int rows) {
  int old_rows = screen().rows;
  screen_set_rows(rows);
  // Tests the count the screen ended up with, not the argument, so the handler runs only for a
  // real change.
  if (screen().rows != old_rows && resize_handler) resize_handler(old_rows, screen().rows);
  show_screen();
}

void console_on_resize(void (*handler)(int old_rows, int new_rows)) { resize_handler = handler; }

bool console_start() {
  if (backend) return true;
  int rows = PC_TEXT_ROWS;
  const Backend* terminal = platform_backend_open(&rows);
  if (!terminal) return false;
  console_attach(terminal, rows);
  return true;
}

const char* console_start_failure() { return backend ? "" : platform_backend_failure(); }

void console_end() {
  if (!backend) return;
  show_screen();
  const Backend* b = backend;
  // Cleared before the call, so the exit hook, or a nested call to console_end, finds nothing to
  // end a second time.
  backend = nullptr;
  b->end();
}

void console_end_cleared() {
  if (!backend) return;
  const Backend* b = backend;
  backend = nullptr;
  b->end_cleared();
}

bool console_active() { return backend != nullptr; }

void console_suspend() {
  if (!backend) return;
  show_screen();
  backend->suspend();
}

void console_resume() {
  if (backend) backend->resume();
}

void console_set_break_ends_program(bool on) {
  break_ends_program = on;
  platform_set_break(on);
}

void console_break() {
  console_end();
  std::exit(130);
}

void cprintf(const char* text) {
  for (const char* p = text; *p; ++p) {
    uint8_t ch = static_cast<uint8_t>(*p);
    if (ch == 7) {
      // Text put before the bell is on the screen when it sounds; the rest waits for the next
      // show.
      show_screen();
      if (backend) backend->bell();
      continue;
    }
    screen_put(ch);
  }
}

void cprint_glyphs(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) screen_put(static_cast<uint8_t>(text[i]));
}

int getch() {
  if (pending_scan >= 0) {
    int scan = pending_scan;
    pending_scan = -1;
    return scan;
  }
  if (!backend) return KEY_CODE_ESCAPE;  // nothing to read from: let the program leave
  show_screen();
  Key key = backend->read_key();
  if (key.code == KEY_CODE_CTRL_C && break_ends_program) console_break();
  // An extended key takes two calls: scan code 72 gives 0 now and 72 next time, without reading
  // the keyboard again.
  if (key.code == KEY_CODE_EXTENDED) pending_scan = key.scan & 0xFF;
  return key.code & 0xFF;
}

void query_display_config(DisplayConfig* config) {
  config->text_cols = SCREEN_COLS;
  // Asking for the configuration starts the console if it is not running yet.
  if (console_start()) {
    config->video_mode = VIDEO_MODE_COLOR_TEXT;
    config->text_rows = screen_rows();
  } else {
    config->video_mode = VIDEO_MODE_NONE;
    config->text_rows = PC_TEXT_ROWS;
  }
}
