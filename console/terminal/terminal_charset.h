// How the terminal shows characters beyond ASCII, decided from the locale's
// character set: UTF-8 when the locale's set is UTF-8, and also when the
// locale names no set (C, POSIX, unset, or a locale that is not installed)
// and the terminal is found to decode it; otherwise each glyph the locale's
// own single-byte set has as that byte, and the rest as the frame encoder's
// fallbacks.
#pragma once

#include <string>

#include "console/terminal/terminal_caps.h"

// `codeset` as nl_langinfo(CODESET) names it; `fits` tells a UTF-8 locale's
// one-column characters; `ask_position` is the terminal's request for a
// cursor position report (empty: it has none, and is not asked).
GlyphSource terminal_glyph_source(const char* codeset, bool (*fits)(char32_t), const std::string& ask_position);

// Each code page 437 code's byte in the character set `codeset` (through
// iconv), where the set has the glyph as one printable byte of 160 or more;
// 0 elsewhere, and everywhere for a set iconv does not know.
void locale_glyph_bytes(const char* codeset, uint8_t bytes[256]);
