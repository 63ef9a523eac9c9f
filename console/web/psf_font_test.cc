#include "console/web/psf_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/utf8.h"

namespace {

// Glyph g of the fixtures is the byte g + 1 in all 16 rows: which glyph a
// code got shows in its rows.
uint8_t glyph_byte(size_t glyph) { return static_cast<uint8_t>(glyph + 1); }

struct Fixture {
  int version = 2;
  size_t glyphs = 256;
  int height = 16;
  bool table = true;
  // Unicode entries per glyph; a glyph not listed has none.
  std::vector<std::vector<char32_t>> entries;
  // A combining sequence after glyph 0's entries, shown by that glyph only
  // with its marks: the first character alone must not pick glyph 0.
  std::vector<char32_t> sequence;
};

void le32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

void le16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

std::string psf(const Fixture& f) {
  std::string out;
  if (f.version == 1) {
    out += "\x36\x04";
    out += static_cast<char>((f.glyphs == 512 ? 1 : 0) | (f.table ? 2 : 0));
    out += static_cast<char>(f.height);
  } else {
    out += "\x72\xb5\x4a\x86";
    for (uint32_t v : {0u, 32u, f.table ? 1u : 0u, static_cast<uint32_t>(f.glyphs), static_cast<uint32_t>(f.height),
                       static_cast<uint32_t>(f.height), 8u})
      le32(out, v);
  }
  for (size_t g = 0; g < f.glyphs; ++g) out += std::string(static_cast<size_t>(f.height), static_cast<char>(glyph_byte(g)));
  if (!f.table) return out;
  for (size_t g = 0; g < f.glyphs; ++g) {
    std::vector<char32_t> entries = g < f.entries.size() ? f.entries[g] : std::vector<char32_t>{};
    for (char32_t ch : entries) {
      if (f.version == 1) le16(out, static_cast<uint16_t>(ch));
      else append_utf8(out, ch);
    }
    if (g == 0 && !f.sequence.empty()) {
      if (f.version == 1) le16(out, 0xFFFE);
      else out += '\xfe';
      for (char32_t ch : f.sequence) {
        if (f.version == 1) le16(out, static_cast<uint16_t>(ch));
        else append_utf8(out, ch);
      }
    }
    if (f.version == 1) le16(out, 0xFFFF);
    else out += '\xff';
  }
  return out;
}

// Glyph g shows the character of code 255 - g: the font's order is not
// code page 437's.
std::vector<std::vector<char32_t>> reversed_cp437() {
  std::vector<std::vector<char32_t>> entries(256);
  for (size_t g = 0; g < 256; ++g) entries[g] = {cp437_to_unicode(static_cast<uint8_t>(255 - g))};
  return entries;
}

TEST(PsfFont, EachCodeTakesTheGlyphOfItsCharacter) {
  for (int version : {1, 2}) {
    SCOPED_TRACE("PSF version " + std::to_string(version));
    Fixture f;
    f.version = version;
    f.glyphs = 512;
    f.entries = reversed_cp437();
    f.entries[0].insert(f.entries[0].begin(), U'\u2554');  // ╔ first on glyph 0: code 201 takes glyph 0
    f.sequence = {U'A', U'\u0301'};                         // A with an acute accent, on glyph 0
    f.entries.resize(512);
    f.entries[300] = {U'A'};  // a second glyph for A: the first one listed wins
    Cp437Font font;
    ASSERT_EQ(cp437_font_from_psf(psf(f), &font), "");
    for (int code = 0; code < 256; ++code) {
      // Code 0 shows a blank, as 32 does: both take the first glyph for it.
      int shown = code == 0 ? 32 : code;
      size_t glyph = shown == 201 ? 0 : static_cast<size_t>(255 - shown);
      ASSERT_EQ(font.rows[code][0], glyph_byte(glyph)) << "code " << code;
      ASSERT_EQ(font.rows[code][15], glyph_byte(glyph)) << "code " << code;
    }
  }
}

TEST(PsfFont, FontsThatCannotGiveEveryGlyph) {
  Fixture lacking;
  lacking.entries = reversed_cp437();
  lacking.entries[255 - 201] = {};
  lacking.entries[255 - 7] = {U'x'};
  Fixture only_a_sequence = lacking;
  only_a_sequence.entries[0] = {};
  only_a_sequence.sequence = {cp437_to_unicode(255)};
  Fixture no_table;
  no_table.table = false;
  Fixture small;
  small.height = 14;
  small.entries = reversed_cp437();
  Fixture cut_table;
  cut_table.entries = reversed_cp437();
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"characters missing", psf(lacking), "no glyph for code page 437 codes 7 201"},
      {"a character only in a sequence", psf(only_a_sequence), "no glyph for code page 437 codes 7 201 255"},
      {"no Unicode table", psf(no_table), "no Unicode table"},
      {"8 x 14", psf(small), "not an 8 x 16 font"},
      {"glyphs cut short", psf(cut_table).substr(0, 32 + 100 * 16), "cut short"},
      {"table cut short", psf(cut_table).substr(0, 32 + 256 * 16 + 20), "Unicode table cut short"},
      {"not a font", "hello", "not a PSF font"},
      {"empty", "", "not a PSF font"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cp437Font font;
    EXPECT_EQ(cp437_font_from_psf(c.bytes, &font), c.error);
  }
}

}  // namespace
