#include "console/terminal/terminal_charset.h"

#include <iconv.h>

#include <cstring>
#include <cwchar>

#include "console/cp437.h"
#include "console/utf8.h"

namespace {
// What glibc calls the character set of the C and POSIX locales, which is
// also what a locale that is not installed falls back to.
bool names_no_charset(const char* codeset) {
  return std::strcmp(codeset, "ANSI_X3.4-1968") == 0 || std::strcmp(codeset, "ASCII") == 0 ||
         std::strcmp(codeset, "US-ASCII") == 0;
}

// Below 160 a byte is ASCII, whose glyphs need no converting, or a control
// code in the ISO 8859 sets.
constexpr unsigned char FIRST_HIGH_PRINTABLE = 0xA0;

// The byte of `ch` in the set `to` converts into; 0 when it is not one such byte.
uint8_t single_byte(iconv_t to, char32_t ch) {
  std::string utf8;
  append_utf8(utf8, ch);
  char converted[8];
  char* in = utf8.data();
  size_t in_left = utf8.size();
  char* out = converted;
  size_t out_left = sizeof converted;
  iconv(to, nullptr, nullptr, &out, &out_left);  // back to the initial shift state
  out = converted;
  out_left = sizeof converted;
  if (iconv(to, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1)) return 0;
  auto byte = static_cast<unsigned char>(converted[0]);
  return out == converted + 1 && byte >= FIRST_HIGH_PRINTABLE ? byte : 0;
}
}  // namespace

void locale_glyph_bytes(const char* codeset, uint8_t bytes[256]) {
  std::memset(bytes, 0, 256);
  iconv_t to = iconv_open(codeset, "UTF-8");
  if (to == reinterpret_cast<iconv_t>(-1)) return;
  for (int code = 0; code < 256; ++code) {
    char32_t ch = cp437_to_unicode(static_cast<uint8_t>(code));
    if (ch >= 0x80) bytes[code] = single_byte(to, ch);
  }
  iconv_close(to);
}

bool locale_one_column(char32_t ch) { return wcwidth(static_cast<wchar_t>(ch)) == 1; }

GlyphSource terminal_glyph_source(const char* codeset, bool (*fits)(char32_t)) {
  GlyphSource source;
  if (std::strcmp(codeset, "UTF-8") == 0) {
    source.utf8 = true;
    source.fits = fits;
  } else if (names_no_charset(codeset)) {
    // Every glyph of code page 437 takes one column outside East Asian
    // locales, and this is none.
    source.ask_terminal = true;
  } else {
    locale_glyph_bytes(codeset, source.locale_bytes);
  }
  return source;
}
