#include "tests/harness/terminal_cell.h"

#include <utility>

#include "console/vga_palette.h"

namespace {
// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// to DOS order; +8 is the bright half in both.
constexpr int DOS_FROM_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Colour {
  TerminalColour::Kind kind;
  int dos;
};

// The DOS colour of a terminal palette colour; the kind alone for any other.
Colour dos_colour(const TerminalColour& colour) {
  if (colour.kind == TerminalColour::rgb) {
    for (int dos = 0; dos < 16; ++dos)
      if (VGA_PALETTE[dos] == static_cast<uint32_t>(colour.index)) return {TerminalColour::palette, dos};
    return {TerminalColour::other, 0};
  }
  if (colour.kind != TerminalColour::palette) return {colour.kind, 0};
  if (colour.index < 0 || colour.index >= 16) return {TerminalColour::other, 0};
  return {TerminalColour::palette, DOS_FROM_ANSI[colour.index & 7] + (colour.index & 8)};
}

// The bits that mark a colour no DOS colour stands for.
uint8_t unmapped_bits(TerminalColour::Kind kind, uint8_t if_default, uint8_t if_other) {
  return kind == TerminalColour::terminal_default ? if_default : kind == TerminalColour::other ? if_other : 0;
}
}  // namespace

GridCell dos_cell(const TerminalCell& cell) {
  Colour fg = dos_colour(cell.foreground);
  Colour bg = dos_colour(cell.background);
  if (cell.bold && fg.kind == TerminalColour::palette && fg.dos < 8) fg.dos += 8;
  if (cell.reverse) std::swap(fg, bg);
  if (bg.kind == TerminalColour::palette && bg.dos > 7) bg = {TerminalColour::other, 0};
  GridCell decoded{cell.glyph, dos_attribute(fg.dos, bg.dos)};
  decoded.unmapped = unmapped_bits(fg.kind, FOREGROUND_DEFAULT, FOREGROUND_OTHER) |
                     unmapped_bits(bg.kind, BACKGROUND_DEFAULT, BACKGROUND_OTHER);
  bool both_default = fg.kind == TerminalColour::terminal_default && bg.kind == TerminalColour::terminal_default;
  if (cell.reverse && both_default) decoded.unmapped |= DEFAULT_REVERSED;
  return decoded;
}
