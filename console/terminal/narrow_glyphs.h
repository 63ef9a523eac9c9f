// How a code page 437 glyph is shown where the terminal has neither it nor
// Unicode: box drawing, blocks and a few symbols through the terminal's
// line-drawing set, everything else as printable ASCII. A stand-in is never a
// letter or a digit: a word must never read as another word, so an accented
// letter becomes `?`, not the letter without its accent.
#pragma once

#include <cstdint>

struct NarrowGlyph {
  char ascii;         // printable ASCII: the glyph itself, or its stand-in
  char line_drawing;  // the line-drawing set's letter for the glyph; 0 when it has none
};

// How the glyph of `code` is shown without Unicode.
NarrowGlyph narrow_glyph(uint8_t code);

// The full block: shown as a blank in reverse video where it cannot be shown
// itself, so it keeps the block's colour.
constexpr uint8_t FULL_BLOCK = 219;
