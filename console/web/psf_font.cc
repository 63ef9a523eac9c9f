/*
 * Turns the bytes of a PSF font into a glyph array indexed by code page 437 code. The header is
 * first reduced to one layout for both versions and checked against the data's size, which the
 * later steps rely on for their offsets. The Unicode table is then inverted into a map from
 * character to glyph, and each code's character is looked up there. Errors travel back as text,
 * empty meaning success.
 */
#include "console/web/psf_font.h"

#include <cstring>
#include <map>

#include "console/cp437.h"
#include "console/utf8.h"

namespace {
constexpr uint8_t PSF1_MAGIC[] = {0x36, 0x04};
constexpr uint8_t PSF2_MAGIC[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t PSF1_MODE_512 = 0x01, PSF1_MODE_TABLE = 0x06;
constexpr uint32_t PSF2_HAS_TABLE = 0x01;
constexpr uint16_t PSF1_SEQUENCE = 0xFFFE, PSF1_END = 0xFFFF;
constexpr uint8_t PSF2_SEQUENCE = 0xFE, PSF2_END = 0xFF;

struct Layout {
  size_t glyphs_at;
  size_t glyph_count;
  size_t glyph_bytes;
  size_t height;
  size_t width;
  bool has_table;
  bool utf8_table;  // version 2; version 1 has 16-bit entries
};

// A little-endian 32-bit number at `at`.
uint32_t le32(const std::string& b, size_t at) {
  uint32_t v = 0;
  // Runs from the last byte down, so the most significant one is shifted in first.
  for (size_t i = 4; i-- > 0;) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

// Whether the bytes begin with the `n` bytes of `magic`.
bool starts_with(const std::string& b, const uint8_t* magic, size_t n) {
  return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
}

// The font's header, PSF 1 or 2, into `l`; empty for an 8 x 16 font with a
// Unicode table, otherwise why it is not one.
std::string read_layout(const std::string& b, Layout* l) {
  if (starts_with(b, PSF1_MAGIC, sizeof PSF1_MAGIC) && b.size() >= 4) {
    uint8_t mode = static_cast<uint8_t>(b[2]);
    *l = {4, mode & PSF1_MODE_512 ? 512u : 256u, static_cast<uint8_t>(b[3]), static_cast<uint8_t>(b[3]), 8,
          (mode & PSF1_MODE_TABLE) != 0, false};
  } else if (starts_with(b, PSF2_MAGIC, sizeof PSF2_MAGIC) && b.size() >= 32) {
    *l = {le32(b, 8), le32(b, 16), le32(b, 20), le32(b, 24), le32(b, 28), (le32(b, 12) & PSF2_HAS_TABLE) != 0, true};
  } else {
    return "not a PSF font";
  }
  if (l->width != GLYPH_WIDTH || l->height != GLYPH_HEIGHT || l->glyph_bytes != GLYPH_HEIGHT)
    return "not an 8 x 16 font";
  // glyph_bytes is known to be 16 here, so with the count limited the product is at most 0x100000.
  if (l->glyph_count > 0x10000 || b.size() < l->glyphs_at + l->glyph_count * l->glyph_bytes) return "cut short";
  if (!l->has_table) return "no Unicode table";
  return "";
}

// The font's Unicode table: each single character to the first glyph that
// shows it. Sequences (a character with combining marks) are left out.
std::string read_table(const std::string& b, const Layout& l, std::map<char32_t, size_t>* glyph_of) {
  size_t at = l.glyphs_at + l.glyph_count * l.glyph_bytes;
  for (size_t glyph = 0; glyph < l.glyph_count; ++glyph) {
    // Once a sequence starts, the rest of this glyph's entries belong to sequences, so the flag is
    // cleared only for the next glyph.
    bool in_sequence = false;
    for (;;) {
      if (at >= b.size()) return "Unicode table cut short";
      char32_t ch;
      if (l.utf8_table) {
        uint8_t lead = static_cast<uint8_t>(b[at]);
        // Neither marker byte can occur in UTF-8, so both are tested before decoding.
        if (lead == PSF2_END || lead == PSF2_SEQUENCE) {
          ++at;
          if (lead == PSF2_END) break;
          in_sequence = true;
          continue;
        }
        ch = next_utf8(b, at);
        // The decoder has moved one byte on, so skipping a bad one cannot loop forever.
        if (ch == NOT_UTF8) continue;
      } else {
        if (at + 2 > b.size()) return "Unicode table cut short";
        uint16_t entry = static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
        at += 2;
        if (entry == PSF1_END) break;
        if (entry == PSF1_SEQUENCE) {
          in_sequence = true;
          continue;
        }
        ch = entry;
      }
      // emplace leaves an existing entry alone, which makes the lowest-numbered glyph win.
      if (!in_sequence) glyph_of->emplace(ch, glyph);
    }
  }
  return "";
}
}  // namespace

std::string cp437_font_from_psf(const std::string& psf, Cp437Font* font) {
  Layout layout;
  std::string error = read_layout(psf, &layout);
  if (error.empty()) {
    std::map<char32_t, size_t> glyph_of;
    error = read_table(psf, layout, &glyph_of);
    if (!error.empty()) return error;
    std::string lacking;
    for (int code = 0; code < GLYPH_COUNT; ++code) {
      auto found = glyph_of.find(cp437_to_unicode(static_cast<uint8_t>(code)));
      if (found == glyph_of.end()) {
        // The search goes on after a miss so that the error names every missing code, as in " 7
        // 201"; by then `font` holds the glyphs that were found.
        lacking += " " + std::to_string(code);
        continue;
      }
      std::memcpy(font->rows[code], psf.data() + layout.glyphs_at + found->second * layout.glyph_bytes, GLYPH_HEIGHT);
    }
    if (!lacking.empty()) return "no glyph for code page 437 codes" + lacking;
  }
  return error;
}
