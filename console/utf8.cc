/*
 * Converts between code points and UTF-8 bytes, with the decoder refusing any form the encoder
 * would not choose for a valid character.
 */
#include "console/utf8.h"

void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | ch >> 6);
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | ch >> 12);
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ch >> 18);
    out += static_cast<char>(0x80 | (ch >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// The caller must make sure that `at` is below text.size(), since the lead byte is read unchecked.
char32_t next_utf8(std::string_view text, size_t& at) {
  size_t start = at;
  unsigned char lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead > 0xF4) return NOT_UTF8;
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three continuation
  // bytes.
  char32_t ch = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
      at = start + 1;
      return NOT_UTF8;
    }
    ch = ch << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
  // E0 80 AF decodes to 0x2F, below the 0x800 that three bytes require, so it is refused.
  if (ch < smallest[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
    at = start + 1;
    return NOT_UTF8;
  }
  return ch;
}
