// Outside text (a path from the command line, a name read from a file) put in
// a message for a terminal to show, never to obey.
#pragma once

#include <string>
#include <string_view>

// `text` with every byte that could act on a terminal written as \xHH: under
// a UTF-8 locale, control characters (C0, DEL and C1, the C1 ones in UTF-8)
// and bytes that are not UTF-8, and the bidirectional controls that reorder
// what is read (U+202A to U+202E, U+2066 to U+2069) as \u202E; under any
// other locale, every byte the
// locale does not call printable, so 0x80 to 0x9F never reach an 8-bit
// terminal. Everything else is itself. NULs are written too, not an end.
std::string harmless_text(std::string_view text);

// Whether the locale's character set (LC_CTYPE) is UTF-8.
bool locale_is_utf8();
