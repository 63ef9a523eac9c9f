#include "text/harmless_text.h"

#ifndef _WIN32
#include <langinfo.h>
#endif

#include <cctype>
#include <cstdio>
#include <cstring>

#include "console/utf8.h"

namespace {
// Appends each byte as \xHH.
void append_escaped(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
    out += escape;
  }
}

bool is_control(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }

// The bidirectional embeddings, overrides and isolates, which reorder the
// text around them as the user reads it.
bool is_bidi_control(char32_t ch) { return (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x2066 && ch <= 0x2069); }
}  // namespace

#ifdef _WIN32
// On Windows every text the programs hold is UTF-8 (text/wide_text.h).
bool locale_is_utf8() { return true; }
#else
bool locale_is_utf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }
#endif

std::string harmless_text(std::string_view text) {
  std::string out;
  if (!locale_is_utf8()) {
    for (char c : text)
      if (std::isprint(static_cast<unsigned char>(c)))
        out += c;
      else
        append_escaped(out, std::string_view(&c, 1));
    return out;
  }
  for (size_t at = 0; at < text.size();) {
    size_t start = at;
    char32_t ch = next_utf8(text, at);
    std::string_view bytes = text.substr(start, at - start);
    if (ch == NOT_UTF8 || is_control(ch)) {
      append_escaped(out, bytes);
    } else if (is_bidi_control(ch)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(ch));
      out += escape;
    } else {
      out += bytes;
    }
  }
  return out;
}
