#include "console/narrow_glyphs.h"

namespace {
// Codes 0 to 31.
constexpr char LOW[] = " @@*****#o#o+dd*><|!PS_|^v><L-^v";
// Codes 128 to 255, sixteen a line. From 176 to 219 the letters are those of
// the line-drawing set: a shade, j k l m corners, t u v w tees, q x lines,
// n crossing, 0 block; double lines become single ones.
constexpr char HIGH[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    "aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl0####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
static_assert(sizeof(LOW) == 32 + 1);
static_assert(sizeof(HIGH) == 128 + 1);
constexpr int FIRST_LINE_DRAWING = 176, LAST_LINE_DRAWING = 219;
}  // namespace

NarrowGlyph narrow_glyph(uint8_t code) {
  if (code < 32) return {LOW[code], false};
  if (code == 127) return {'^', false};
  if (code < 128) return {static_cast<char>(code), false};
  bool line_drawing = code >= FIRST_LINE_DRAWING && code <= LAST_LINE_DRAWING;
  return {HIGH[code - 128], line_drawing};
}
