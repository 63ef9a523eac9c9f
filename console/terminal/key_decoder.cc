#include "console/terminal/key_decoder.h"

#include <cstring>

#include "console/cp437.h"

namespace {
constexpr uint8_t ESC = 27;
constexpr size_t MAX_TERMINAL_KEYS = 48;
constexpr size_t MAX_SEQUENCE = 15;

struct TerminalKey {
  uint8_t bytes[MAX_SEQUENCE];
  size_t length;
  Key key;
};
TerminalKey terminal_keys[MAX_TERMINAL_KEYS];
size_t terminal_key_count = 0;
int position_reports_owed = 0;
constexpr int MAX_MODIFIER = 16;  // of a key's ESC [ 1 ; m form: Shift, Alt, Ctrl, Meta

// The numbered keys of the ESC [ n ~ form, by n.
struct TildeKey {
  int number;
  int scan;
};
constexpr TildeKey TILDE_KEYS[] = {
    {1, SCAN_HOME},    {2, SCAN_INSERT},    {3, SCAN_DELETE}, {4, SCAN_END},
    {5, SCAN_PAGE_UP}, {6, SCAN_PAGE_DOWN}, {7, SCAN_HOME},   {8, SCAN_END},
    {11, SCAN_F1},     {12, SCAN_F1 + 1},   {13, SCAN_F1 + 2}, {14, SCAN_F1 + 3},
    {15, SCAN_F1 + 4}, {17, SCAN_F1 + 5},   {18, SCAN_F1 + 6}, {19, SCAN_F1 + 7},
    {20, SCAN_F1 + 8}, {21, SCAN_F1 + 9},   {23, SCAN_F11},   {24, SCAN_F12},
};

// Final letters of CSI and SS3 key sequences. The lower-case arrows are
// urxvt's shifted (CSI) and control (SS3) arrow keys.
struct FinalKey {
  char final;
  int scan;
};
constexpr FinalKey FINAL_KEYS[] = {
    {'A', SCAN_UP},     {'B', SCAN_DOWN},   {'C', SCAN_RIGHT},  {'D', SCAN_LEFT},
    {'a', SCAN_UP},     {'b', SCAN_DOWN},   {'c', SCAN_RIGHT},  {'d', SCAN_LEFT},
    {'H', SCAN_HOME},   {'F', SCAN_END},    {'P', SCAN_F1},     {'Q', SCAN_F1 + 1},
    {'R', SCAN_F1 + 2}, {'S', SCAN_F1 + 3}, {'Z', SCAN_SHIFT_TAB},
};

// The key `code`, `scan` decoded from `consumed` bytes; returns `consumed`.
size_t give(Key* key, int code, int scan, size_t consumed) {
  *key = Key{code, scan};
  return consumed;
}
size_t give_none(Key* key, size_t consumed) { return give(key, KEY_CODE_NONE, 0, consumed); }
// A key without a character code; no key when the lookup found no scan code.
size_t give_extended(Key* key, int scan, size_t consumed) {
  return scan ? give(key, KEY_CODE_EXTENDED, scan, consumed) : give_none(key, consumed);
}

bool is_parameter(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool is_intermediate(uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool is_final(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// Whether ESC [ row ; column R is a cursor position report rather than F3;
// a report that was owed is paid.
bool position_report(int row, int column) {
  if (position_reports_owed > 0) {
    --position_reports_owed;
    return true;
  }
  return row != 1 || column > MAX_MODIFIER;
}

// The scan code of the key a CSI or SS3 sequence ending in `final` stands for; 0 for none.
int final_scan(uint8_t final) {
  for (const FinalKey& k : FINAL_KEYS)
    if (k.final == final) return k.scan;
  return 0;
}

// The scan code of the key ESC [ number ~ stands for; 0 for none.
int tilde_scan(int number) {
  for (const TildeKey& k : TILDE_KEYS)
    if (k.number == number) return k.scan;
  return 0;
}


// The longest terminal key that the bytes start with, or 0 when none does;
// *prefix tells whether the bytes are a proper prefix of some terminal key.
size_t match_terminal_key(const uint8_t* bytes, size_t length, Key* key, bool* prefix) {
  size_t best = 0;
  *prefix = false;
  for (size_t i = 0; i < terminal_key_count; ++i) {
    const TerminalKey& t = terminal_keys[i];
    if (length >= t.length) {
      if (t.length > best && std::memcmp(bytes, t.bytes, t.length) == 0) {
        best = t.length;
        *key = t.key;
      }
    } else if (std::memcmp(bytes, t.bytes, length) == 0) {
      *prefix = true;
    }
  }
  return best;
}

// ESC [ ... : parameters, intermediates, one final byte.
size_t decode_csi(const uint8_t* b, size_t length, Key* key) {
  if (length < 3) return 0;
  if (b[2] == '[') {  // the linux console's F1 to F5: ESC [ [ A to E
    if (length < 4) return 0;
    return give_extended(key, b[3] >= 'A' && b[3] <= 'E' ? SCAN_F1 + (b[3] - 'A') : 0, 4);
  }
  if (b[2] == 'M') {  // a mouse report: ESC [ M and three bytes
    if (length < 6) return 0;
    return give_none(key, 6);
  }
  size_t i = 2;
  bool plain = true;  // digits and semicolons only
  int numbers[2] = {0, 0};  // the first two parameters
  int separators = 0;
  for (; i < length && is_parameter(b[i]); ++i) {
    if (b[i] == ';') {
      ++separators;
    } else if (b[i] > '9') {
      plain = false;
    } else if (separators < 2 && numbers[separators] < 1000) {
      numbers[separators] = numbers[separators] * 10 + (b[i] - '0');
    }
  }
  for (; i < length && is_intermediate(b[i]); ++i) plain = false;
  if (i == length) return 0;
  if (!is_final(b[i])) return give_none(key, i);  // broken off: drop what came
  bool two_numbers = separators == 1 && b[i - 1] != ';' && b[2] != ';';
  if (plain && b[i] == 'R' && two_numbers && position_report(numbers[0], numbers[1])) return give_none(key, i + 1);
  int scan = 0;
  if (plain) scan = b[i] == '~' ? tilde_scan(numbers[0]) : final_scan(b[i]);
  return give_extended(key, scan, i + 1);
}

// ESC O, optional modifier digits, one final byte.
size_t decode_ss3(const uint8_t* b, size_t length, Key* key) {
  size_t i = 2;
  while (i < length && is_parameter(b[i])) ++i;
  if (i == length) return 0;
  if (!is_final(b[i])) return give_none(key, i);
  if (b[i] == 'M') return give(key, KEY_CODE_ENTER, 0, i + 1);  // keypad Enter
  return give_extended(key, final_scan(b[i]), i + 1);
}

// Decodes what starts with ESC: a sequence, Alt with a key, or Escape alone.
size_t decode_escape(const uint8_t* b, size_t length, Key* key) {
  if (length < 2) return 0;
  uint8_t next = b[1];
  if (next == '[') return decode_csi(b, length, key);
  if (next == 'O') return decode_ss3(b, length, key);
  if (int scan = alt_key_scan(next)) return give_extended(key, scan, 2);
  if (next >= 0x20 && next < 0x7F) return give_none(key, 2);  // Alt with another key
  return give(key, KEY_CODE_ESCAPE, 0, 1);  // Escape, then whatever follows on its own
}

// One UTF-8 character as its code page 437 code; '?' for a character that has
// none, for a glyph whose code is a control code, and for each invalid byte.
size_t decode_utf8(const uint8_t* b, size_t length, bool more_may_follow, Key* key) {
  uint8_t lead = b[0];
  size_t need;
  uint8_t low = 0x80, high = 0xBF;  // range of the second byte
  char32_t ch;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2, ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3, ch = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4, ch = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return give(key, '?', 0, 1);
  }
  for (size_t i = 1; i < need; ++i) {
    if (i == length) return more_may_follow ? 0 : give(key, '?', 0, 1);
    uint8_t lo = i == 1 ? low : 0x80, hi = i == 1 ? high : 0xBF;
    if (b[i] < lo || b[i] > hi) return give(key, '?', 0, 1);
    ch = ch << 6 | (b[i] & 0x3F);
  }
  int code = unicode_to_cp437(ch);
  if (code < 32 || code == 127) code = '?';
  return give(key, code, 0, need);
}
}  // namespace

size_t decode_key(const uint8_t* bytes, size_t length, bool more_may_follow, Key* key) {
  if (length == 0) return 0;
  uint8_t first = bytes[0];
  if (first == ESC) {
    bool prefix = false;
    if (size_t n = match_terminal_key(bytes, length, key, &prefix)) return n;
    if (prefix && more_may_follow) return 0;
    if (size_t n = decode_escape(bytes, length, key)) return n;
    if (more_may_follow) return 0;
    if (length == 1) return give(key, KEY_CODE_ESCAPE, 0, 1);
    if (length == 2 && bytes[1] == 'O') return give_extended(key, alt_key_scan('o'), 2);
    return give_none(key, length);  // a sequence cut off: dropped whole
  }
  if (first == 13 || first == 10) return give(key, KEY_CODE_ENTER, 0, 1);
  if (first == 127 || first == 8) return give(key, 8, 0, 1);
  if (first == 0) return give_extended(key, 3, 1);  // Ctrl-@, as on a PC
  if (first < 0x80) return give(key, first, 0, 1);
  return decode_utf8(bytes, length, more_may_follow, key);
}

void add_terminal_key(const char* sequence, Key key) {
  size_t length = sequence ? std::strlen(sequence) : 0;
  if (length < 2 || length > MAX_SEQUENCE || sequence[0] != ESC) return;
  if (terminal_key_count == MAX_TERMINAL_KEYS) return;
  TerminalKey& t = terminal_keys[terminal_key_count++];
  std::memcpy(t.bytes, sequence, length);
  t.length = length;
  t.key = key;
}

void clear_terminal_keys() { terminal_key_count = 0; }

void expect_position_reports(int count) { position_reports_owed = count; }
