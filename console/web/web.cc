// The console in a web page: the cells drawn with a VGA font on the page's
// canvas, keys from the page's key events, the bell as a beep or a flash.
// The page's side is web/page/console.js; getch's wait is a promise that a
// key event resolves, which the program awaits through Asyncify.
#include <emscripten.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/key_codes.h"
#include "console/taps.h"
#include "console/web/screen_font.h"
#include "console/utf8.h"
#include "console/vga_palette.h"
#include "console/web/web_keys.h"

// The page's side (web/page/console.js).
EM_JS(int, page_text_rows, (), { return webConsole.textRows(); });
EM_JS(void, page_show_frame,
      (const uint32_t* pixels, int width, int first_line, int end_line, const uint8_t* cells, int rows,
       int cursor_x, int cursor_y, int cursor_colour, const char* text),
      {
        webConsole.showFrame(pixels, width, first_line, end_line, cells, rows, cursor_x, cursor_y, cursor_colour,
                             text);
      });
EM_ASYNC_JS(int, page_next_key, (), { return await webConsole.nextKey(); });
EM_JS(void, page_bell, (), { webConsole.bell(); });
EM_JS(void, page_end, (), { webConsole.end(); });

namespace {
constexpr int SCREEN_WIDTH = SCREEN_COLS * GLYPH_WIDTH;
constexpr uint32_t OPAQUE = 0xFF000000;

int console_rows = PC_TEXT_ROWS;
std::vector<uint32_t> pixels;  // RGBA, as the canvas takes them
std::vector<uint8_t> shown;    // the cells the pixels show
bool anything_shown = false;
char key_value[32];  // the key value of the page's latest key event

// 0xRRGGBB as the bytes R, G, B, A of a canvas pixel.
uint32_t canvas_colour(uint32_t rgb) {
  return OPAQUE | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

void draw_cell(int column, int row, uint8_t ch, uint8_t attribute) {
  uint32_t fg = canvas_colour(VGA_PALETTE[attribute & 15]);
  uint32_t bg = canvas_colour(VGA_PALETTE[attribute >> 4 & 7]);
  uint32_t* line = pixels.data() + static_cast<size_t>(row) * GLYPH_HEIGHT * SCREEN_WIDTH + column * GLYPH_WIDTH;
  for (int y = 0; y < GLYPH_HEIGHT; ++y, line += SCREEN_WIDTH) {
    uint8_t bits = SCREEN_FONT.rows[ch][y];
    for (int x = 0; x < GLYPH_WIDTH; ++x) line[x] = bits & (0x80 >> x) ? fg : bg;
  }
}

// The screen's text for the page's text layer: a line a row, without the
// blanks that end it.
std::string screen_text(const uint8_t* cells, int rows) {
  std::string text;
  for (int row = 0; row < rows; ++row) {
    std::string line;
    for (int col = 0; col < SCREEN_COLS; ++col)
      append_utf8(line, cp437_to_unicode(cells[row * ROW_BYTES + col * CELL_BYTES]));
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + '\n';
  }
  return text;
}

// The cursor takes the foreground colour of the cell it is in.
int cursor_colour(const uint8_t* cells, int rows, int x, int y) {
  if (x < 1 || x > SCREEN_COLS || y < 1 || y > rows) return 0;
  return static_cast<int>(VGA_PALETTE[cells[(y - 1) * ROW_BYTES + (x - 1) * CELL_BYTES + 1] & 15]);
}

// Room for the pixels of `rows` rows, all to be drawn anew.
void size_pixels(int rows) {
  console_rows = rows;
  pixels.assign(static_cast<size_t>(rows) * GLYPH_HEIGHT * SCREEN_WIDTH, canvas_colour(0));
  shown.assign(static_cast<size_t>(rows) * ROW_BYTES, 0);
  anything_shown = false;
}

void web_present(const uint8_t* cells, int rows, int cursor_x, int cursor_y) {
  if (rows != console_rows) size_pixels(rows);
  int first = rows, last = -1;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < SCREEN_COLS; ++col) {
      size_t at = static_cast<size_t>(row) * ROW_BYTES + col * CELL_BYTES;
      if (anything_shown && cells[at] == shown[at] && cells[at + 1] == shown[at + 1]) continue;
      draw_cell(col, row, cells[at], cells[at + 1]);
      if (row < first) first = row;
      last = row;
    }
  }
  std::memcpy(shown.data(), cells, static_cast<size_t>(rows) * ROW_BYTES);
  anything_shown = true;
  int first_line = last < 0 ? 0 : first * GLYPH_HEIGHT, end_line = last < 0 ? 0 : (last + 1) * GLYPH_HEIGHT;
  page_show_frame(pixels.data(), SCREEN_WIDTH, first_line, end_line, cells, rows, cursor_x, cursor_y,
                  cursor_colour(cells, rows, cursor_x, cursor_y), screen_text(cells, rows).c_str());
}

// The rows the page's window has room for, within the console's limits.
int window_rows() {
  int rows = page_text_rows();
  return rows < PC_TEXT_ROWS ? PC_TEXT_ROWS : rows > MAX_TEXT_ROWS ? MAX_TEXT_ROWS : rows;
}

// The page's answer to a key wait when the window changed size instead.
constexpr int PAGE_RESIZED = -2;

Key web_read_key() {
  int packed;
  while ((packed = page_next_key()) == PAGE_RESIZED)
    if (int rows = window_rows(); rows != console_rows) console_resize(rows);
  return Key{packed & 0xFF, packed >> 8 & 0xFF};
}

void nothing() {}

// The page's own colours are light grey on black: every cell a blank in them.
void web_end_cleared() {
  std::vector<uint8_t> blank(static_cast<size_t>(console_rows) * ROW_BYTES);
  for (size_t at = 0; at < blank.size(); at += CELL_BYTES) {
    blank[at] = ' ';
    blank[at + 1] = 0x07;
  }
  web_present(blank.data(), console_rows, 1, 1);
  page_end();
}

const Backend web_backend = {web_present, web_read_key, page_bell, nothing, nothing, page_end, web_end_cleared};
}  // namespace

// The page's key events, turned into PC keys. The page writes the event's
// key value into the buffer and gets code | scan << 8, or -1 for an event
// that is no key. (A fixed buffer: the call may come while the program
// sleeps in getch, when nothing may be put on its stack.)
extern "C" EMSCRIPTEN_KEEPALIVE char* web_key_buffer() { return key_value; }

extern "C" EMSCRIPTEN_KEEPALIVE int web_key_code(int modifiers) {
  key_value[sizeof key_value - 1] = '\0';
  Key k = web_key(key_value, modifiers);
  return k.code == KEY_CODE_NONE ? -1 : (k.code & 0xFF) | (k.scan & 0xFF) << 8;
}

// A tap on the cell at (column, row), as the current screen's table gives it:
// code | scan << 8, or -1 where a tap gives no key.
extern "C" EMSCRIPTEN_KEEPALIVE int web_tap_key(int column, int row) {
  const TapRegion* region = tap_region_at(column, row);
  return region ? (region->code & 0xFF) | (region->scan & 0xFF) << 8 : -1;
}

// In the web build the page is the console's terminal. Its Ctrl-C is a
// key event like any other, which the console core acts on.
const char* platform_backend_failure() { return ""; }
void platform_set_break(bool) {}

const Backend* platform_backend_open(int* rows) {
  size_pixels(window_rows());
  *rows = console_rows;
  return &web_backend;
}
