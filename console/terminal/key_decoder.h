// Turns the bytes a terminal sends into PC keys: DOS character codes, or
// KEY_CODE_EXTENDED with the key's PC scan code. No I/O: the backend feeds it
// what it has read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/backend.h"
#include "console/console.h"
#include "console/key_codes.h"

// Decodes the key at the start of `bytes`. Returns how many bytes it took
// (at least 1), or 0 when the bytes are a proper prefix of a longer sequence
// and `more_may_follow`; with more_may_follow false nothing is left waiting
// (a lone Escape is 27, a cut-off sequence is consumed as KEY_CODE_NONE).
size_t decode_key(const uint8_t* bytes, size_t length, bool more_may_follow, Key* key);

// Sequences the current terminal sends for its keys (from its terminal
// description); decode_key tries them before the usual forms. Only sequences
// that start with Escape and are at most 15 bytes long are kept.
void add_terminal_key(const char* sequence, Key key);
void clear_terminal_keys();

// The terminal owes `count` answers to a cursor position request (asked
// before the keys were read). A report (ESC [ row ; column R) is never a key;
// one of the form ESC [ 1 ; m R with m up to 16, which is also F3 with
// modifiers, is taken as a report only while one is owed.
void expect_position_reports(int count);

// The terminal capabilities of the keys without a character code.
struct NamedKey {
  const char* capability;
  int scan;
};

inline constexpr NamedKey TERMINFO_KEYS[] = {
    {"kcuu1", SCAN_UP},       {"kcud1", SCAN_DOWN},    {"kcub1", SCAN_LEFT},
    {"kcuf1", SCAN_RIGHT},    {"khome", SCAN_HOME},    {"kend", SCAN_END},
    {"kpp", SCAN_PAGE_UP},    {"knp", SCAN_PAGE_DOWN}, {"kich1", SCAN_INSERT},
    {"kdch1", SCAN_DELETE},   {"kcbt", SCAN_SHIFT_TAB}, {"kf1", SCAN_F1},
    {"kf2", SCAN_F1 + 1},     {"kf3", SCAN_F1 + 2},    {"kf4", SCAN_F1 + 3},
    {"kf5", SCAN_F1 + 4},     {"kf6", SCAN_F1 + 5},    {"kf7", SCAN_F1 + 6},
    {"kf8", SCAN_F1 + 7},     {"kf9", SCAN_F1 + 8},    {"kf10", SCAN_F1 + 9},
    {"kf11", SCAN_F11},       {"kf12", SCAN_F12},
};
