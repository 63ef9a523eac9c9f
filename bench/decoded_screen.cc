/*
 * Turns a program's output bytes into grids of comparable cells with libvterm and prices the
 * difference between two grids. The emulator keeps its state between calls to feed, so an escape
 * sequence split over two calls still decodes. shown copies the grid out as plain values, which
 * stay valid while more bytes are fed, and changed_glyph_bytes compares two such copies.
 */
#include "bench/decoded_screen.h"

#include <vterm.h>

namespace {
// A colour as one RGB number.
uint32_t pack(const VTermScreen* screen, VTermColor color) {
  vterm_screen_convert_color_to_rgb(screen, &color);
  return static_cast<uint32_t>(color.rgb.red << 16 | color.rgb.green << 8 | color.rgb.blue);
}

// How many bytes the character takes in UTF-8.
size_t utf8_length(uint32_t code_point) {
  if (code_point < 0x80) return 1;
  if (code_point < 0x800) return 2;
  if (code_point < 0x10000) return 3;
  return 4;
}
}  // namespace

DecodingTerminal::DecodingTerminal(int r, int c) : vt(vterm_new(r, c)), rows(r), cols(c) {
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_enable_altscreen(screen, 1);
  // The screen layer needs this hard reset before its first use.
  vterm_screen_reset(screen, 1);
}

DecodingTerminal::~DecodingTerminal() { vterm_free(vt); }

void feed(DecodingTerminal& terminal, const std::string& bytes) {
  vterm_input_write(terminal.vt, bytes.data(), bytes.size());
}

Shown shown(const DecodingTerminal& terminal) {
  VTermScreen* screen = vterm_obtain_screen(terminal.vt);
  Shown cells;
  cells.reserve(static_cast<size_t>(terminal.rows * terminal.cols));
  for (int row = 0; row < terminal.rows; ++row) {
    for (int col = 0; col < terminal.cols; ++col) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, col}, &cell);
      // An erased cell has no character; as a space it equals a written blank.
      uint32_t glyph = cell.chars[0] ? cell.chars[0] : ' ';
      cells.push_back({glyph, pack(screen, cell.fg), pack(screen, cell.bg), cell.attrs.reverse != 0});
    }
  }
  return cells;
}

GlyphBytes changed_glyph_bytes(const Shown& before, const Shown& after, int columns) {
  GlyphBytes bytes;
  size_t cols = static_cast<size_t>(columns);
  for (size_t start = 0; start + cols <= after.size(); start += cols) {
    // In a row of 4 cells showing "ab", end stops at start + 2.
    size_t end = start + cols;  // past the row's last glyph that is not a blank
    while (end > start && after[end - 1].glyph == ' ') --end;
    for (size_t i = start; i < start + cols; ++i) {
      // Cells past the end of `before` count as changed.
      if (i < before.size() && before[i] == after[i]) continue;
      bytes.all += utf8_length(after[i].glyph);
      if (i < end) bytes.up_to_last_glyph += utf8_length(after[i].glyph);
    }
  }
  return bytes;
}
