/*
 * Turns what libvterm holds into the harness's own cells, and checks its pen. Each colour is first
 * sorted into default, palette, RGB or other, then stored in a TerminalCell with glyph, bold and
 * reverse. decode_screen passes each such cell on to dos_cell for a whole grid, while
 * terminal_cell_at stops before that step and keeps the colours as sent. Nothing here changes the
 * emulator, so these can be called between writes.
 */
#include "tests/harness/decode.h"

#include <algorithm>

#include "console/console.h"
#include "console/vga_palette.h"
#include "tests/harness/terminal_cell.h"

namespace {
// A colour as the terminal holds it: its default, a palette index, or another.
TerminalColour terminal_colour(const VTermState* state, const VTermColor& colour) {
  // Tested first, because a default colour also carries a value that would pass for an ordinary
  // one below.
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return {};
  if (VTERM_COLOR_IS_INDEXED(&colour)) return {TerminalColour::palette, colour.indexed.idx};
  // Packed as 0xRRGGBB to compare with VGA_PALETTE: red 170 alone gives 0xAA0000. A shade in both
  // palettes counts as RGB, as this one is searched first.
  int rgb = colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue;
  for (uint32_t vga : VGA_PALETTE)
    if (vga == static_cast<uint32_t>(rgb)) return {TerminalColour::rgb, rgb};
  // Otherwise it counts when it is exactly one of the emulator's 16 palette
  // colours (libvterm gives some palette colours as RGB).
  for (int index = 0; index < 16; ++index) {
    VTermColor entry;
    vterm_state_get_palette_color(state, index, &entry);
    if (entry.rgb.red == colour.rgb.red && entry.rgb.green == colour.rgb.green && entry.rgb.blue == colour.rgb.blue)
      return {TerminalColour::palette, index};
  }
  return {TerminalColour::other, 0};
}

// A cell libvterm shows, its colours as sent.
TerminalCell terminal_cell(const VTermState* state, const VTermScreenCell& cell) {
  uint32_t first = cell.chars[0];
  TerminalCell shown;
  // libvterm gives 0 for a cell never drawn and all ones for the right half of a wide glyph; both
  // count as blanks. Combining marks after the first character are dropped.
  shown.glyph = first == 0 || first == UINT32_MAX ? U' ' : static_cast<char32_t>(first);
  shown.foreground = terminal_colour(state, cell.fg);
  shown.background = terminal_colour(state, cell.bg);
  shown.bold = cell.attrs.bold;
  shown.reverse = cell.attrs.reverse;
  return shown;
}

// A cell libvterm shows, as the glyph and DOS colours it stands for.
GridCell decode_cell(const VTermState* state, const VTermScreenCell& cell) { return dos_cell(terminal_cell(state, cell)); }

// Whether the terminal's pen has the attribute set now.
bool pen_flag(const VTermState* state, VTermAttr attr) {
  // Fits on/off attributes only; underline and the colours use other members of this union, so
  // pen_difference reads them itself.
  VTermValue value;
  vterm_state_get_penattr(state, attr, &value);
  return value.boolean;
}
}  // namespace

ScreenGrid decode_screen(VTerm* terminal) {
  int rows = 0;
  int cols = 0;
  vterm_get_size(terminal, &rows, &cols);
  const VTermScreen* screen = vterm_obtain_screen(terminal);
  const VTermState* state = vterm_obtain_state(terminal);
  ScreenGrid grid = blank_grid(rows, 0);
  // Marks what the loop below doesn't reach: a terminal 10 columns wide leaves columns 11 to 80
  // like this.
  for (GridCell& cell : grid.cells) cell.unmapped = FOREGROUND_DEFAULT | BACKGROUND_DEFAULT;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < std::min(cols, SCREEN_COLS); ++col) {
      VTermScreenCell cell;
      // libvterm counts from 0 and the grid from 1, so its row 0, column 0 is at(1, 1).
      if (vterm_screen_get_cell(screen, VTermPos{row, col}, &cell)) grid.at(col + 1, row + 1) = decode_cell(state, cell);
    }
  }
  return grid;
}

TerminalCell terminal_cell_at(VTerm* terminal, int column, int row) {
  VTermScreenCell cell;
  // A position outside the screen gives a default TerminalCell, not an error.
  if (!vterm_screen_get_cell(vterm_obtain_screen(terminal), VTermPos{row - 1, column - 1}, &cell)) return {};
  return terminal_cell(vterm_obtain_state(terminal), cell);
}

std::string pen_difference(VTerm* terminal) {
  const VTermState* state = vterm_obtain_state(terminal);
  struct Flag {
    VTermAttr attr;
    const char* name;
  } flags[] = {{VTERM_ATTR_BOLD, "bold"},       {VTERM_ATTR_ITALIC, "italic"},   {VTERM_ATTR_BLINK, "blink"},
               {VTERM_ATTR_REVERSE, "reverse"}, {VTERM_ATTR_STRIKE, "strike"}};
  std::string text;
  for (const Flag& flag : flags)
    if (pen_flag(state, flag.attr)) text += std::string("pen still ") + flag.name + "\n";
  VTermValue value;
  vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &value);
  // Underline is a style number, not a flag: any style but 0 counts as still set.
  if (value.number) text += "pen still underlined\n";
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) text += "pen foreground not the default\n";
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_BG(&value.color)) text += "pen background not the default\n";
  return text;
}
