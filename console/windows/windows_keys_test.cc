/*
 * Runs a table of hand-written console events through windows_key and compares each result with
 * the PC key expected. The rows cover both forms in which Escape and Ctrl-C can arrive, AltGr
 * against plain Alt, the keys known by virtual key alone, and events that must give no key. The
 * events are plain values, so no console is needed, and a new case is just one more row.
 */
#include "console/windows/windows_keys.h"

#include <gtest/gtest.h>

#include "console/key_codes.h"

namespace {
constexpr uint32_t NONE = 0;
constexpr uint32_t LEFT_ALT = WINDOWS_LEFT_ALT, CTRL = WINDOWS_LEFT_CTRL, SHIFT = WINDOWS_SHIFT;
// Windows reports AltGr as right Alt together with left Ctrl, so this pair must type a character
// rather than act as an Alt or Ctrl key.
constexpr uint32_t ALT_GR = WINDOWS_RIGHT_ALT | WINDOWS_LEFT_CTRL;

struct Case {
  const char* name;
  // In the order virtual key, scan code, character, modifiers: {0x41, 0x1E, u'a', NONE} is the A
  // key typing a small a.
  WindowsKeyEvent event;
  // The expected result; its scan counts only when the code is KEY_CODE_EXTENDED.
  Key key;
};

// Virtual keys and keyboard scan codes as a PC keyboard's console events
// carry them; the scan code is never what decides.
const Case CASES[] = {
    {"Escape, as Windows gives it", {0x1B, 0x01, 27, NONE}, {KEY_CODE_ESCAPE, 0}},
    {"Escape, as wine gives it", {0x1B, 0x01, 0, NONE}, {KEY_CODE_ESCAPE, 0}},
    {"Enter", {0x0D, 0x1C, 13, NONE}, {KEY_CODE_ENTER, 0}},
    {"keypad Enter", {0x0D, 0x1C, 13, 0x100}, {KEY_CODE_ENTER, 0}},
    {"a letter", {0x41, 0x1E, u'a', NONE}, {'a', 0}},
    {"a capital", {0x41, 0x1E, u'A', SHIFT}, {'A', 0}},
    {"space", {0x20, 0x39, u' ', NONE}, {' ', 0}},
    {"an accented letter, as its code page 437 code", {0xDE, 0x28, u'\u00e9', NONE}, {0x82, 0}},
    {"AltGr with a key types its character", {0x51, 0x10, u'@', ALT_GR}, {'@', 0}},
    {"a character code page 437 lacks", {0x45, 0x12, u'\u20ac', ALT_GR}, {KEY_CODE_NONE, 0}},
    {"Ctrl-C, with its character", {0x43, 0x2E, 3, CTRL}, {KEY_CODE_CTRL_C, 0}},
    {"Ctrl-C, without it", {0x43, 0x2E, 0, CTRL}, {KEY_CODE_CTRL_C, 0}},
    {"Up", {0x26, 0x48, 0, NONE}, {KEY_CODE_EXTENDED, SCAN_UP}},
    {"Down", {0x28, 0x50, 0, NONE}, {KEY_CODE_EXTENDED, SCAN_DOWN}},
    {"Left", {0x25, 0x4B, 0, NONE}, {KEY_CODE_EXTENDED, SCAN_LEFT}},
    {"Right", {0x27, 0x4D, 0, NONE}, {KEY_CODE_EXTENDED, SCAN_RIGHT}},
    {"Home", {0x24, 0x47, 0, NONE}, {KEY_CODE_EXTENDED, SCAN_HOME}},
    {"End", {0x23, 0x4F, 0, NONE}, {KEY_CODE_EXTENDED, SCAN_END}},
    {"PgUp", {0x21, 0x49, 0, NONE}, {KEY_CODE_EXTENDED, SCAN_PAGE_UP}},
    {"PgDn", {0x22, 0x51, 0, NONE}, {KEY_CODE_EXTENDED, SCAN_PAGE_DOWN}},
    {"Insert", {0x2D, 0x52, 0, NONE}, {KEY_CODE_EXTENDED, SCAN_INSERT}},
    {"Delete", {0x2E, 0x53, 0, NONE}, {KEY_CODE_EXTENDED, SCAN_DELETE}},
    {"F1", {0x70, 0x3B, 0, NONE}, {KEY_CODE_EXTENDED, 59}},
    {"F7", {0x76, 0x41, 0, NONE}, {KEY_CODE_EXTENDED, 65}},
    {"F10", {0x79, 0x44, 0, NONE}, {KEY_CODE_EXTENDED, 68}},
    {"F11, whose PC code is not its keyboard scan code", {0x7A, 0x57, 0, NONE}, {KEY_CODE_EXTENDED, SCAN_F11}},
    {"F12", {0x7B, 0x58, 0, NONE}, {KEY_CODE_EXTENDED, SCAN_F12}},
    {"Shift-Tab", {0x09, 0x0F, u'\t', SHIFT}, {KEY_CODE_EXTENDED, SCAN_SHIFT_TAB}},
    {"Tab", {0x09, 0x0F, u'\t', NONE}, {'\t', 0}},
    {"Alt-Q", {0x51, 0x10, 0, LEFT_ALT}, {KEY_CODE_EXTENDED, 16}},
    {"Alt-M, with the character Windows may give", {0x4D, 0x32, u'm', LEFT_ALT}, {KEY_CODE_EXTENDED, 50}},
    {"Alt-1", {0x31, 0x02, 0, LEFT_ALT}, {KEY_CODE_EXTENDED, 120}},
    {"Shift alone", {0x10, 0x2A, 0, SHIFT}, {KEY_CODE_NONE, 0}},
    {"Alt alone", {0x12, 0x38, 0, LEFT_ALT}, {KEY_CODE_NONE, 0}},
};

// The checks are EXPECT, not ASSERT, so one failing row does not hide those after it; the row's
// name in the message tells which it was.
TEST(WindowsKeys, EventsBecomeThePcKeys) {
  for (const Case& c : CASES) {
    Key key = windows_key(c.event);
    EXPECT_EQ(key.code, c.key.code) << c.name;
    // Extended keys all share one code and differ only by scan: F1 and F7 are told apart by 59 and
    // 65. For other keys the code alone identifies the key.
    if (c.key.code == KEY_CODE_EXTENDED) {
      EXPECT_EQ(key.scan, c.key.scan) << c.name;
    }
  }
}
}  // namespace
