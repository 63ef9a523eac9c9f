#include "console/terminal/narrow_glyphs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace {

// A word must never read as another one: no glyph beyond ASCII falls back to
// a letter or a digit.
TEST(NarrowGlyph, StandInsArePrintableAsciiAndNeverALetterOrDigit) {
  for (int code = 0; code < 256; ++code) {
    NarrowGlyph g = narrow_glyph(static_cast<uint8_t>(code));
    EXPECT_TRUE(g.ascii >= 0x20 && g.ascii < 0x7F) << "code " << code;
    bool ascii = code >= 32 && code < 127;
    if (ascii) {
      EXPECT_EQ(g.ascii, code);
    } else {
      EXPECT_FALSE(std::isalnum(static_cast<unsigned char>(g.ascii))) << "code " << code << ": " << g.ascii;
    }
    if (g.line_drawing) {
      EXPECT_NE(std::strchr("`afgjklmnqtuvwxyz{}~,+-.", g.line_drawing), nullptr) << "code " << code;
    }
  }
}

TEST(NarrowGlyph, KnownFallbacks) {
  struct Case {
    uint8_t code;
    char ascii;
    char line_drawing;
  } cases[] = {
      // The panel's double box, and single and mixed lines: the set's lines.
      {201, '+', 'l'}, {205, '-', 'q'}, {187, '+', 'k'}, {186, '|', 'x'},
      {204, '+', 't'}, {185, '+', 'u'}, {200, '+', 'm'}, {188, '+', 'j'},
      {179, '|', 'x'}, {197, '+', 'n'}, {218, '+', 'l'}, {217, '+', 'j'},
      {209, '+', 'w'}, {202, '+', 'v'}, {177, ':', 'a'},
      // Blocks: the full one a blank (shown reversed), the halves none of the set's.
      {219, ' ', 0},   {220, '#', 0},   {223, '#', 0},   {254, '#', 0},
      // Accented letters and ¿ ¡: never the bare letter.
      {130, '?', 0},   {160, '?', 0},   {162, '?', 0},   {164, '?', 0},
      {165, '?', 0},   {128, '?', 0},   {225, '?', 0},   {168, '?', 0},
      {173, '!', 0},
      // Symbols, some also in the line-drawing set.
      {0, ' ', 0},     {1, '@', 0},     {7, '*', '~'},   {13, '?', 0},
      {24, '^', '-'},  {25, '?', '.'},  {26, '>', '+'},  {27, '<', ','},
      {127, '^', 0},   {156, '?', '}'}, {241, '+', 'g'}, {242, '>', 'z'},
      {248, '*', 'f'}, {227, '?', '{'}, {255, ' ', 0},
  };
  for (const Case& c : cases) {
    NarrowGlyph g = narrow_glyph(c.code);
    EXPECT_EQ(g.ascii, c.ascii) << "code " << int(c.code);
    EXPECT_EQ(g.line_drawing, c.line_drawing) << "code " << int(c.code);
  }
}

}  // namespace
