// Code page 437, the PC character set, as Unicode: every one of the 256 codes
// has a visible glyph, control codes included, so no byte ever reaches a
// terminal as a control code.
#pragma once

#include <cstdint>

// The Unicode character of the glyph of `code`.
char32_t cp437_to_unicode(uint8_t code);
// The code whose glyph is `ch`, or -1 when code page 437 has none. A blank
// is 32, not 0.
int unicode_to_cp437(char32_t ch);
