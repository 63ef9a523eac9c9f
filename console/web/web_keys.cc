/*
 * Looks a key value up in a table of names first, and reads it as one UTF-8 character only when no
 * name matches. The modifiers then choose between an extended scan code, a control code from 1 to
 * 26 and a code page 437 code. No state is kept between calls, so a result depends on the
 * arguments alone.
 */
#include "console/web/web_keys.h"

#include <cstring>
#include <string_view>

#include "console/cp437.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/utf8.h"

namespace {
constexpr int TAB = 9, BACKSPACE = 8;

struct BrowserKey {
  const char* name;
  Key key;
};

constexpr Key extended(int scan) { return Key{KEY_CODE_EXTENDED, scan}; }

// F1 to F10 have consecutive scan codes, so F10 is SCAN_F1 + 9; F11 and F12 lie outside that run
// and need their own constants.
constexpr BrowserKey BROWSER_KEYS[] = {
    {"Enter", {KEY_CODE_ENTER, 0}},    {"Escape", {KEY_CODE_ESCAPE, 0}},   {"Backspace", {BACKSPACE, 0}},
    {"Tab", {TAB, 0}},                 {"ArrowUp", extended(SCAN_UP)},     {"ArrowDown", extended(SCAN_DOWN)},
    {"ArrowLeft", extended(SCAN_LEFT)}, {"ArrowRight", extended(SCAN_RIGHT)}, {"Home", extended(SCAN_HOME)},
    {"End", extended(SCAN_END)},       {"PageUp", extended(SCAN_PAGE_UP)}, {"PageDown", extended(SCAN_PAGE_DOWN)},
    {"Insert", extended(SCAN_INSERT)}, {"Delete", extended(SCAN_DELETE)},  {"F1", extended(SCAN_F1)},
    {"F2", extended(SCAN_F1 + 1)},     {"F3", extended(SCAN_F1 + 2)},      {"F4", extended(SCAN_F1 + 3)},
    {"F5", extended(SCAN_F1 + 4)},     {"F6", extended(SCAN_F1 + 5)},      {"F7", extended(SCAN_F1 + 6)},
    {"F8", extended(SCAN_F1 + 7)},     {"F9", extended(SCAN_F1 + 8)},      {"F10", extended(SCAN_F1 + 9)},
    {"F11", extended(SCAN_F11)},       {"F12", extended(SCAN_F12)},
};

constexpr Key NO_KEY = {KEY_CODE_NONE, 0};

// Alt with a letter or a digit: the scan code of its key.
Key alt_key(char ch) {
  int scan = alt_key_scan(static_cast<uint8_t>(ch));
  return scan ? extended(scan) : NO_KEY;
}

Key character_key(char32_t ch, int modifiers) {
  bool ctrl = modifiers & WEB_CTRL, alt = modifiers & WEB_ALT;
  if (ctrl && alt) alt = ctrl = false;  // AltGr: the character it makes
  // The range test comes before the cast, which would otherwise cut a wider character down to some
  // unrelated char.
  if (alt && !ctrl) return ch < 0x80 ? alt_key(static_cast<char>(ch)) : NO_KEY;
  if (ctrl) {
    char32_t lower = ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch;
    // Ctrl with C or c gives 'c' - 'a' + 1 = 3; Ctrl with anything but a letter is no key.
    return lower >= 'a' && lower <= 'z' ? Key{static_cast<int>(lower - 'a' + 1), 0} : NO_KEY;
  }
  int code = unicode_to_cp437(ch);
  if (code < 32 || code == 127) return NO_KEY;  // lacking, or a glyph whose code is a control code
  return Key{code, 0};
}
}  // namespace

Key web_key(const char* key, int modifiers) {
  for (const BrowserKey& named : BROWSER_KEYS) {
    if (std::strcmp(key, named.name) != 0) continue;
    // Shift with Tab is the one modifier that changes a named key; Ctrl-Enter is still Enter.
    if (named.key.code == TAB && (modifiers & WEB_SHIFT)) return extended(SCAN_SHIFT_TAB);
    return named.key;
  }
  std::string_view text(key);
  size_t at = 0;
  char32_t ch = next_utf8(text, at);
  // For "ab" the decoder stops at 1 while the size is 2, so the value is not taken for the letter
  // a.
  if (ch == NOT_UTF8 || at != text.size()) return NO_KEY;  // a name we don't know, or several characters
  return character_key(ch, modifiers);
}
