/*
 * Goes through the text byte by byte, looking one byte ahead for a two-byte control.
 */
#include "pager/harmless_text.h"

void write_harmless(std::FILE* out, const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    // A C2 that ends the text sees the terminator in p[1], fails the range test and is written as
    // it is.
    if (p[0] == 0xC2 && p[1] >= 0x80 && p[1] <= 0x9F) {
      std::fputc('?', out);
      ++p;
    } else {
      std::fputc(*p < 0x20 || *p == 0x7F ? '?' : *p, out);
    }
  }
}
