// How the terminal shows characters beyond ASCII, decided from the locale's
// character set: UTF-8 when the locale's set is UTF-8; when the locale names
// no set (C, POSIX, unset, or a locale that is not installed) the terminal is
// to be asked whether it decodes UTF-8; otherwise each glyph the locale's own
// single-byte set has as that byte, and the rest as the frame encoder's
// fallbacks. Nothing here talks to the terminal.
#pragma once

#include "console/terminal/terminal_caps.h"

// `codeset` as nl_langinfo(CODESET) names it; `fits` tells a UTF-8 locale's
// one-column characters. With ask_terminal set in the answer, its utf8 is the
// terminal's to say (probe_utf8).
GlyphSource terminal_glyph_source(const char* codeset, bool (*fits)(char32_t));

// Whether the locale's character set takes `ch` in one column (wcwidth).
bool locale_one_column(char32_t ch);

// Each code page 437 code's byte in the character set `codeset` (through
// iconv), where the set has the glyph as one printable byte of 160 or more;
// 0 elsewhere, and everywhere for a set iconv does not know.
void locale_glyph_bytes(const char* codeset, uint8_t bytes[256]);
