#include "tests/harness/decode.h"

#include <algorithm>

#include "console/console.h"

namespace {
// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// to DOS order; +8 is the bright half in both.
constexpr int DOS_FROM_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

enum class Kind { dos, terminal_default, other };

struct Colour {
  Kind kind;
  int dos;
};

Colour from_palette_index(int index) {
  if (index >= 16) return {Kind::other, 0};
  return {Kind::dos, DOS_FROM_ANSI[index & 7] + (index & 8)};
}

Colour decode_colour(const VTermState* state, const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return {Kind::terminal_default, 0};
  if (VTERM_COLOR_IS_INDEXED(&colour)) return from_palette_index(colour.indexed.idx);
  // An RGB colour counts when it is exactly one of the 16 palette colours.
  for (int index = 0; index < 16; ++index) {
    VTermColor entry;
    vterm_state_get_palette_color(state, index, &entry);
    if (entry.rgb.red == colour.rgb.red && entry.rgb.green == colour.rgb.green && entry.rgb.blue == colour.rgb.blue)
      return from_palette_index(index);
  }
  return {Kind::other, 0};
}

uint8_t unmapped_bits(Kind kind, uint8_t if_default, uint8_t if_other) {
  return kind == Kind::terminal_default ? if_default : kind == Kind::other ? if_other : 0;
}

GridCell decode_cell(const VTermState* state, const VTermScreenCell& cell) {
  Colour fg = decode_colour(state, cell.fg);
  Colour bg = decode_colour(state, cell.bg);
  if (cell.attrs.bold && fg.kind == Kind::dos && fg.dos < 8) fg.dos += 8;
  if (cell.attrs.reverse) std::swap(fg, bg);
  if (bg.kind == Kind::dos && bg.dos > 7) bg = {Kind::other, 0};
  uint32_t first = cell.chars[0];
  GridCell decoded{first == 0 || first == UINT32_MAX ? U' ' : static_cast<char32_t>(first),
                   dos_attribute(fg.dos, bg.dos)};
  decoded.unmapped = unmapped_bits(fg.kind, FOREGROUND_DEFAULT, FOREGROUND_OTHER) |
                     unmapped_bits(bg.kind, BACKGROUND_DEFAULT, BACKGROUND_OTHER);
  return decoded;
}

bool pen_flag(const VTermState* state, VTermAttr attr) {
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
  for (GridCell& cell : grid.cells) cell.unmapped = FOREGROUND_DEFAULT | BACKGROUND_DEFAULT;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < std::min(cols, SCREEN_COLS); ++col) {
      VTermScreenCell cell;
      if (vterm_screen_get_cell(screen, VTermPos{row, col}, &cell)) grid.at(col + 1, row + 1) = decode_cell(state, cell);
    }
  }
  return grid;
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
  if (value.number) text += "pen still underlined\n";
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) text += "pen foreground not the default\n";
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_BG(&value.color)) text += "pen background not the default\n";
  return text;
}
