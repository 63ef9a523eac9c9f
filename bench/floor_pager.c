/* The least any pager must do, as a reference for the pager's cost: for each
   key, read the next lines with fgets and send a clear-screen, those lines and
   a prompt in one write. Rows of 79 characters, 8-column tabs, lines of at
   most 82 characters, 24 lines a page as on 25 rows. Escape or end of file
   ends it. No terminal description, no safety: a benchmark peer only. */
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

enum { PAGE_LINES = 24, ROW_CHARS = 79, LINE_BYTES = 83 };

static const char CLEAR[] = "\033[0;93;44m\033[H\033[2J";
static const char PROMPT[] = "... Press Any Key for More ...ESC to end ...";

/* Appends one line as a row: cut at column 79, tabs left to the terminal. */
static size_t append_row(char *out, const char *line) {
  size_t n = 0;
  int column = 0;
  for (const char *p = line; *p && *p != '\n' && *p != '\r' && column < ROW_CHARS; ++p) {
    column = *p == '\t' ? (column / 8 + 1) * 8 : column + 1;
    out[n++] = *p;
  }
  out[n++] = '\r';
  out[n++] = '\n';
  return n;
}

int main(int argc, char **argv) {
  FILE *file = argc > 1 ? fopen(argv[1], "r") : NULL;
  if (!file) return 1;
  struct termios saved, raw;
  tcgetattr(STDIN_FILENO, &saved);
  raw = saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  static char page[sizeof CLEAR + PAGE_LINES * (ROW_CHARS + 2) + sizeof PROMPT];
  char line[LINE_BYTES], key = 0;
  int more = 1;
  while (more && key != 27) {
    size_t n = sizeof CLEAR - 1;
    memcpy(page, CLEAR, n);
    for (int i = 0; i < PAGE_LINES && (more = fgets(line, sizeof line, file) != NULL); ++i)
      n += append_row(page + n, line);
    memcpy(page + n, PROMPT, sizeof PROMPT - 1);
    n += sizeof PROMPT - 1;
    if (write(STDOUT_FILENO, page, n) < 0 || read(STDIN_FILENO, &key, 1) != 1) break;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  fclose(file);
  return 0;
}
