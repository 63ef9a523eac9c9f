// One cell as a terminal emulator holds it (a glyph, palette or default
// colours, bold, reverse video) turned into the DOS cell a test compares.
// Every emulator the tests read (libvterm, tmux, xterm.js) goes through here,
// so they all count colours the same way.
#pragma once

#include "tests/harness/screen_grid.h"

struct TerminalColour {
  enum Kind { palette, terminal_default, rgb, other } kind = terminal_default;
  int index = 0;  // palette: 0-255 in ANSI order; rgb: 0xRRGGBB
};

struct TerminalCell {
  char32_t glyph = U' ';
  TerminalColour foreground;
  TerminalColour background;
  bool bold = false;
  bool reverse = false;
};

// ANSI colours 0-7 and 8-15 mapped to DOS order, an RGB colour that is
// exactly one of the 16 VGA colours to its DOS number, bold with a normal
// foreground counting as its bright form, reverse video swapped. Reverse
// video over the terminal's own colours (a monochrome terminal's only
// highlight) is marked DEFAULT_REVERSED.
GridCell dos_cell(const TerminalCell& cell);
