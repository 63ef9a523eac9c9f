// The key codes every backend gives the programs beyond the character codes:
// PC scan codes of the keys that have no character code.
#pragma once

#include <cstdint>

// Consumed bytes that are no key (an unknown sequence, a mouse report).
constexpr int KEY_CODE_NONE = -1;

// PC scan codes of the keys without a character code.
constexpr int SCAN_UP = 72, SCAN_DOWN = 80, SCAN_LEFT = 75, SCAN_RIGHT = 77;
constexpr int SCAN_HOME = 71, SCAN_END = 79, SCAN_PAGE_UP = 73, SCAN_PAGE_DOWN = 81;
constexpr int SCAN_INSERT = 82, SCAN_DELETE = 83, SCAN_SHIFT_TAB = 15;
constexpr int SCAN_F1 = 59;  // F1 to F10 are 59 to 68
constexpr int SCAN_F11 = 133, SCAN_F12 = 134;

// The scan code of Alt with a letter or a digit (either case), by the key's
// place on a PC keyboard; 0 for any other character.
int alt_key_scan(uint8_t ch);
