// Shows the cell memory on the terminal: code page 437 glyphs, DOS colours,
// the cursor, and the size notice when the terminal is too small.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "console/console.h"
#include "console/cp437.h"
#include "console/narrow_glyphs.h"
#include "console/size_notice.h"
#include "console/terminal_curses.h"
#include "console/terminal_parts.h"

namespace {
// The terminal colour of each DOS colour 0 to 7.
constexpr short ANSI_OF_DOS[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
constexpr size_t SCREEN_BYTES = MAX_TEXT_ROWS * ROW_BYTES;

int console_rows = MIN_TEXT_ROWS;
bool utf8 = false;
bool colour = false;
bool sixteen_colours = false;
short pairs[16][8];  // pair number by terminal foreground and background; 0: none yet
short next_pair = 1;
bool wide_fits[256];  // the glyph takes one column in this locale

uint8_t latest[SCREEN_BYTES];  // the last frame the program presented
uint8_t shown[SCREEN_BYTES];   // what the terminal shows of it
bool shown_valid = false;
int cursor_x = 1, cursor_y = 1;
bool hidden = false;
bool redraw_due = true;  // the terminal's screen is not ours yet

struct Look {
  attr_t attributes;
  short pair;
};

short pair_for(short foreground, short background) {
  short& pair = pairs[foreground][background];
  if (pair == 0 && next_pair < COLOR_PAIRS && init_pair(next_pair, foreground, background) == OK)
    pair = next_pair++;
  return pair;  // 0, the terminal's own colours, once the pairs run out
}

Look look_of(uint8_t colour_byte) {
  int foreground = colour_byte & 15, background = (colour_byte >> 4) & 7;
  bool bright = foreground >= 8;
  if (!colour) return {(background ? A_REVERSE : A_NORMAL) | (bright ? A_BOLD : A_NORMAL), 0};
  short terminal_foreground = ANSI_OF_DOS[foreground & 7];
  if (sixteen_colours) terminal_foreground += 8 * bright;
  attr_t attributes = bright && !sixteen_colours ? A_BOLD : A_NORMAL;
  return {attributes, pair_for(terminal_foreground, ANSI_OF_DOS[background])};
}

void draw_cell(int row, int column, uint8_t code, uint8_t colour_byte) {
  Look look = look_of(colour_byte);
  if (utf8 && wide_fits[code]) {
    wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(code)), 0};
    cchar_t cell;
    setcchar(&cell, text, look.attributes, look.pair, nullptr);
    mvadd_wch(row, column, &cell);
    return;
  }
  NarrowGlyph glyph = narrow_glyph(code);
  chtype ch = glyph.line_drawing ? NCURSES_ACS(glyph.ch) : static_cast<chtype>(glyph.ch);
  mvaddch(row, column, ch | look.attributes | COLOR_PAIR(look.pair));
}

// Sends the cells that differ from what the terminal shows, and the cursor.
void send_frame() {
  for (int row = 0; row < console_rows; ++row) {
    for (int column = 0; column < SCREEN_COLS; ++column) {
      size_t at = static_cast<size_t>(row) * ROW_BYTES + column * CELL_BYTES;
      if (shown_valid && latest[at] == shown[at] && latest[at + 1] == shown[at + 1]) continue;
      draw_cell(row, column, latest[at], latest[at + 1]);
    }
  }
  std::memcpy(shown, latest, static_cast<size_t>(console_rows) * ROW_BYTES);
  shown_valid = true;
  move(cursor_y - 1, cursor_x - 1);
  refresh();
}

void show_notice(int height, int width) {
  std::vector<std::string> lines = size_notice_lines(SCREEN_COLS, console_rows, width, utf8);
  int top = std::max(0, (height - static_cast<int>(lines.size())) / 2);
  for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < height; ++i) {
    int left = std::max(0, (width - notice_width(lines[i])) / 2);
    mvaddstr(top + static_cast<int>(i), left, lines[i].c_str());
  }
  refresh();
}

void terminal_size(int* height, int* width) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    *height = size.ws_row;
    *width = size.ws_col;
  } else {
    *height = LINES;
    *width = COLS;
  }
}
}  // namespace

void screen_output_start(int rows, bool utf8_locale) {
  console_rows = rows;
  utf8 = utf8_locale;
  colour = has_colors() && start_color() == OK;
  if (colour) use_default_colors();
  sixteen_colours = colour && COLORS >= 16;
  std::memset(pairs, 0, sizeof pairs);
  next_pair = 1;
  for (int code = 0; code < 256; ++code)
    wide_fits[code] = wcwidth(static_cast<wchar_t>(cp437_to_unicode(static_cast<uint8_t>(code)))) == 1;
  for (size_t at = 0; at < SCREEN_BYTES; at += CELL_BYTES) {
    latest[at] = ' ';
    latest[at + 1] = 0x07;
  }
  shown_valid = false;
  cursor_x = cursor_y = 1;
  hidden = false;
  redraw_due = true;
}

void terminal_present(const uint8_t* cells, int rows, int x, int y) {
  std::memcpy(latest, cells, static_cast<size_t>(std::min(rows, console_rows)) * ROW_BYTES);
  cursor_x = std::clamp(x, 1, SCREEN_COLS);
  cursor_y = std::clamp(y, 1, console_rows);
  if (redraw_due) {
    terminal_redraw();
  } else if (!hidden) {
    send_frame();
  }
}

void terminal_bell() { beep(); }

void terminal_redraw() {
  int height, width;
  terminal_size(&height, &width);
  if (height != LINES || width != COLS) resizeterm(height, width);
  attrset(A_NORMAL);
  erase();
  clearok(curscr, TRUE);
  redraw_due = false;
  hidden = width < SCREEN_COLS || height < console_rows;
  shown_valid = false;
  if (hidden) {
    show_notice(height, width);
  } else {
    send_frame();
  }
}

bool screen_hidden() { return hidden; }
