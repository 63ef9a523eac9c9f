/*
 * Checks narrow_glyph in two ways: a sweep over all 256 codes for what must hold of each result,
 * and a table of chosen codes with their exact character and flag. The sweep catches an
 * unprintable entry anywhere, and the table catches one that is printable but wrong.
 */
#include "console/narrow_glyphs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(NarrowGlyph, EveryCodeIsPrintableAscii) {
  for (int code = 0; code < 256; ++code) {
    NarrowGlyph g = narrow_glyph(static_cast<uint8_t>(code));
    EXPECT_TRUE(g.ch >= 0x20 && g.ch < 0x7F) << "code " << code;
    // The set is the letters narrow_glyphs.cc uses from 176 to 219; strchr would also find a
    // terminating zero, which the range check above reports.
    if (g.line_drawing) {
      EXPECT_NE(std::strchr("ajklmnqtuvwx0", g.ch), nullptr) << "code " << code;
    }
  }
  // 127 is left out because it becomes '^'.
  for (int code = 32; code < 127; ++code)
    EXPECT_EQ(narrow_glyph(static_cast<uint8_t>(code)).ch, code);
}

TEST(NarrowGlyph, KnownFallbacks) {
  struct Case {
    uint8_t code;
    char ch;
    bool line_drawing;
  } cases[] = {
      // The panel's double box and block, and single and mixed lines.
      {201, 'l', true}, {205, 'q', true}, {187, 'k', true}, {186, 'x', true},
      {204, 't', true}, {185, 'u', true}, {200, 'm', true}, {188, 'j', true},
      {219, '0', true}, {179, 'x', true}, {197, 'n', true}, {218, 'l', true},
      {217, 'j', true}, {209, 'w', true}, {202, 'v', true}, {177, 'a', true},
      // Letters, symbols and the glyphs of control codes.
      {0, ' ', false},   {1, '@', false},   {7, '*', false},   {13, 'd', false},
      {27, '<', false},  {26, '>', false},  {127, '^', false}, {128, 'C', false},
      {130, 'e', false}, {164, 'n', false}, {165, 'N', false}, {168, '?', false},
      {173, '!', false}, {220, '#', false}, {225, 'B', false}, {241, '+', false},
      {248, 'o', false}, {254, '#', false}, {255, ' ', false},
  };
  for (const Case& c : cases) {
    NarrowGlyph g = narrow_glyph(c.code);
    EXPECT_EQ(g.ch, c.ch) << "code " << int(c.code);
    EXPECT_EQ(g.line_drawing, c.line_drawing) << "code " << int(c.code);
  }
}

}  // namespace
