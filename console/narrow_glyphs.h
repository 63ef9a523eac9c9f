// How a code page 437 glyph is shown where the terminal cannot show Unicode:
// box drawing and blocks through the terminal's line-drawing set, everything
// else as the nearest printable ASCII character.
#pragma once

#include <cstdint>

struct NarrowGlyph {
  char ch;            // printable ASCII, or the line-drawing set's letter
  bool line_drawing;  // ch names a glyph of the line-drawing set
};

NarrowGlyph narrow_glyph(uint8_t code);
