// UTF-8 encoding and decoding of whole strings, for the data tool and tests.
// (The terminal's key decoder decodes its own, incrementally.)
#pragma once

#include <string>
#include <string_view>

constexpr char32_t NOT_UTF8 = 0xFFFFFFFF;

// Appends the UTF-8 bytes of `ch` to `out`.
void append_utf8(std::string& out, char32_t ch);
// Decodes the character at `at` and moves past it. A bad sequence (overlong,
// a surrogate, past U+10FFFF or cut short) gives NOT_UTF8 and moves one byte.
char32_t next_utf8(std::string_view text, size_t& at);
