/*
 * Checks the code page tables in both directions: each code must give a displayable character, and
 * codes 1 to 255 must survive a round trip through Unicode. Some glyphs are also pinned by hand,
 * since two swapped table entries would pass the other checks.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Cp437, EveryCodeHasADistinctVisibleGlyph) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    char32_t glyph = cp437_to_unicode(static_cast<uint8_t>(code));
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "code " << code;
    // Code 0 shows as a blank just as 32 does, so recording it would make 32 look like a
    // duplicate.
    if (code != 0) {
      EXPECT_TRUE(seen.insert(glyph).second) << "code " << code;
    }
  }
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    uint8_t code;
    char32_t glyph;
  } cases[] = {{0, U' '},     {1, U'☺'},      {7, U'•'},   {12, U'♀'},   {13, U'♪'},
               {26, U'→'},    {27, U'←'},     {65, U'A'},  {127, U'⌂'},  {130, U'é'},
               {164, U'ñ'},   {168, U'¿'},    {173, U'¡'}, {186, U'║'},  {187, U'╗'},
               {188, U'╝'},   {185, U'╣'},    {200, U'╚'}, {201, U'╔'},  {204, U'╠'},
               {205, U'═'},   {219, U'█'},    {225, U'ß'}, {254, U'■'},  {255, U'\u00A0'}};
  for (const Case& c : cases) EXPECT_EQ(cp437_to_unicode(c.code), c.glyph) << int(c.code);
}

TEST(Cp437, ReverseLookupRoundTripsAndRefusesOthers) {
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(code))), code);
  EXPECT_EQ(unicode_to_cp437(U' '), 32);
  EXPECT_EQ(unicode_to_cp437(U'€'), -1);
  EXPECT_EQ(unicode_to_cp437(U'\n'), -1);
  EXPECT_EQ(unicode_to_cp437(0x1B), -1);
}

}  // namespace
