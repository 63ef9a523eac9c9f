#include "pager/paging.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "handoff/handoff.h"
#include "pager/dos_text.h"
#include "text/harmless_text.h"
#include "pager/screen_locator.h"

namespace {
// One line as read: at most 82 characters, the newline included when the
// line fits, and a terminator.
char line_buf[83];

constexpr int BLUE = 1;
constexpr int YELLOW = 14;
constexpr const char* MORE_PROMPT = "... Press Any Key for More ...ESC to end ...";
constexpr const char* END_PROMPT = "... Press Any Key to End ...";

// Reads one key, both codes of a key without a character code; returns the
// first code.
int await_key() {
  int key = getch();
  if (key == KEY_CODE_EXTENDED) getch();
  return key;
}

// A new page: the screen cleared yellow on blue, the cursor at the top left.
void start_page() {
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
  std::printf("Can't find file %s\n", shown.c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "pager: %s: %s\n", shown.c_str(), std::strerror(error));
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
        put_row(END_PROMPT);
        await_key();
        clear_screen();
        return;
      }
      put_row(line_buf);
      ++cur_row;
    }
    put_row(MORE_PROMPT);
    if (await_key() == KEY_CODE_ESCAPE) return;
    cur_row = 1;
  }
}
}  // namespace

int pager_main(int argc, char** argv) {
  console_set_break_ends_program(true);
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
  page_file();
  return hand_off_to_menu(0);
}
