// A console font in PC Screen Font form (versions 1 and 2), reduced to the
// 256 glyphs of code page 437: each code gets the glyph that the font's own
// Unicode table gives for that code's character.
#pragma once

#include <cstdint>
#include <string>

constexpr int GLYPH_WIDTH = 8;
constexpr int GLYPH_HEIGHT = 16;
constexpr int GLYPH_COUNT = 256;

// One byte a pixel row, the leftmost pixel in the high bit.
struct Cp437Font {
  uint8_t rows[GLYPH_COUNT][GLYPH_HEIGHT];
};

// Fills `font` from the bytes of an uncompressed 8 × 16 PSF file. Returns
// an empty text on success, otherwise why the file can't give all 256 glyphs
// (not PSF, another size, no Unicode table, the characters it lacks).
std::string cp437_font_from_psf(const std::string& psf, Cp437Font* font);
