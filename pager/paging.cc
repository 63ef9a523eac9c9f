#include "pager/paging.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/taps.h"
#include "handoff/handoff.h"
#include "pager/dos_text.h"
#include "text/harmless_text.h"
#include "pager/screen_locator.h"
#ifdef _WIN32
#include "text/wide_text.h"
#endif

namespace {
// One line as read: at most 82 characters, the newline included when the
// line fits, and a terminator.
char line_buf[83];

constexpr int BLUE = 1;
constexpr int YELLOW = 14;
constexpr const char* MORE_PROMPT = "... Press Any Key for More ...ESC to end ...";
constexpr const char* END_PROMPT = "... Press Any Key to End ...";

// The row of the prompt that waits for a key; 0 while none does.
int prompt_row = 0;

// The window was resized while a prompt waits: the page stays as far as it
// fits, and a prompt that was on the last row goes to the new last row (one
// that is off the screen now, to the last row too).
void keep_prompt_on_last_row(int old_rows, int new_rows) {
  if (prompt_row == 0) return;
  int to = prompt_row == old_rows ? new_rows : std::min(prompt_row, new_rows);
  if (to == prompt_row) return;
  uint8_t* from_cells = screen_base + (prompt_row - 1) * ROW_BYTES;
  std::memcpy(screen_base + (to - 1) * ROW_BYTES, from_cells, ROW_BYTES);
  for (int column = 0; column < SCREEN_COLS; ++column) from_cells[column * CELL_BYTES] = ' ';
  prompt_row = to;
}

// Shows `prompt` on the row cur_row and reads one key, both codes of a key
// without a character code; returns the first code.
int prompt_for_key(const char* prompt) {
  put_row(prompt);
  prompt_row = cur_row;
  int key = getch();
  if (key == KEY_CODE_EXTENDED) getch();
  prompt_row = 0;
  return key;
}

// A new page: the screen cleared yellow on blue, the cursor at the top left.
// Each page takes the console's row count as it is then: the window may have
// been resized since the last one.
void start_page() {
  query_display_config(&display_config);
  set_background_color(BLUE);
  set_text_color(YELLOW);
  clear_screen();
  set_text_position(1, 1);
}

// The one message the pager has for a file it cannot show, and on standard
// error the reason, which that message does not give. The path is shown in
// the locale's character set, never as control codes.
void report_unreadable(const char* path, int error) {
  std::setlocale(LC_CTYPE, "");
  std::string shown = harmless_text(path);
#ifdef _WIN32
  // Through the console's wide output, where a name shows as it is.
  write_utf8(stdout, "Can't find file " + shown + "\n");
  write_utf8(stderr, "pager: " + shown + ": " + std::strerror(error) + "\n");
#else
  std::printf("Can't find file %s\n", shown.c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "pager: %s: %s\n", shown.c_str(), std::strerror(error));
#endif
}

// The hand-off with the section vector; `status` is the pager's when it fails.
int hand_off_to_menu(int status) {
  hand_off_at_end(MenuVector::section, "pager");
  return status;
}

// Pages the open file from its start until its end (after the End prompt) or
// Escape at the More prompt. Needs locate_screen first.
void page_file() {
  cur_row = 1;
  for (;;) {
    start_page();
    while (cur_row <= display_config.text_rows - 1) {
      if (dos_text_read_line(line_buf, sizeof line_buf) == 0) {
        dos_text_close();
        prompt_for_key(END_PROMPT);
        clear_screen();
        return;
      }
      put_row(line_buf);
      ++cur_row;
    }
    if (prompt_for_key(MORE_PROMPT) == KEY_CODE_ESCAPE) return;
    cur_row = 1;
  }
}
}  // namespace

int pager_main(int argc, char** argv) {
  console_set_break_ends_program(true);
  set_tap_regions(TAPS_ENTER_ANYWHERE);  // a tap is a key at either prompt
  if (argc < 2) {
    std::fputs("usage: pager FILE\n", stderr);
    return hand_off_to_menu(2);
  }
  if (!dos_text_open(argv[1])) {
    int error = errno;
    report_unreadable(argv[1], error);
    return hand_off_to_menu(1);
  }
  locate_screen();
  console_on_resize(keep_prompt_on_last_row);
  page_file();
  return hand_off_to_menu(0);
}
