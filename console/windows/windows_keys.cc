#include "console/windows/windows_keys.h"

#include "console/cp437.h"
#include "console/key_codes.h"

namespace {
// Keys without a character code, by virtual key.
struct NamedVirtualKey {
  uint16_t virtual_key;
  int scan;
};
constexpr NamedVirtualKey NAMED_KEYS[] = {
    {0x26, SCAN_UP},     {0x28, SCAN_DOWN},    {0x25, SCAN_LEFT},      {0x27, SCAN_RIGHT},  {0x24, SCAN_HOME},
    {0x23, SCAN_END},    {0x21, SCAN_PAGE_UP}, {0x22, SCAN_PAGE_DOWN}, {0x2D, SCAN_INSERT}, {0x2E, SCAN_DELETE},
    {0x70, SCAN_F1},     {0x71, SCAN_F1 + 1},  {0x72, SCAN_F1 + 2},    {0x73, SCAN_F1 + 3}, {0x74, SCAN_F1 + 4},
    {0x75, SCAN_F1 + 5}, {0x76, SCAN_F1 + 6},  {0x77, SCAN_F1 + 7},    {0x78, SCAN_F1 + 8}, {0x79, SCAN_F1 + 9},
    {0x7A, SCAN_F11},    {0x7B, SCAN_F12},
};

constexpr uint32_t ANY_ALT = WINDOWS_LEFT_ALT | WINDOWS_RIGHT_ALT;
constexpr uint32_t ANY_CTRL = WINDOWS_LEFT_CTRL | WINDOWS_RIGHT_CTRL;

Key no_key() { return Key{KEY_CODE_NONE, 0}; }
Key extended(int scan) { return scan ? Key{KEY_CODE_EXTENDED, scan} : no_key(); }

// The PC scan code of a key without a character code; 0 for any other.
int named_scan(uint16_t virtual_key) {
  for (const NamedVirtualKey& k : NAMED_KEYS)
    if (k.virtual_key == virtual_key) return k.scan;
  return 0;
}

// The letter or digit of a virtual key (they are their upper-case ASCII codes).
uint8_t key_letter(uint16_t virtual_key) {
  if (virtual_key >= 'A' && virtual_key <= 'Z') return static_cast<uint8_t>(virtual_key - 'A' + 'a');
  if (virtual_key >= '0' && virtual_key <= '9') return static_cast<uint8_t>(virtual_key);
  return 0;
}
}  // namespace

Key windows_key(const WindowsKeyEvent& event) {
  // Escape and Enter by virtual key: wine gives Escape no character.
  if (event.virtual_key == WINDOWS_VK_ESCAPE) return Key{KEY_CODE_ESCAPE, 0};
  if (event.virtual_key == WINDOWS_VK_RETURN) return Key{KEY_CODE_ENTER, 0};
  if (int scan = named_scan(event.virtual_key)) return extended(scan);
  bool alt = event.modifiers & ANY_ALT, ctrl = event.modifiers & ANY_CTRL;
  // Alt with a letter or digit; Ctrl with Alt is AltGr, which types characters.
  if (alt && !ctrl)
    if (uint8_t letter = key_letter(event.virtual_key)) return extended(alt_key_scan(letter));
  if (event.virtual_key == WINDOWS_VK_TAB && (event.modifiers & WINDOWS_SHIFT)) return extended(SCAN_SHIFT_TAB);
  if (event.virtual_key == WINDOWS_VK_C && ctrl && !alt) return Key{KEY_CODE_CTRL_C, 0};
  if (event.character == 0) return no_key();
  // Tab, Backspace and the Ctrl letters are their ASCII codes, as on a PC.
  if (event.character < 0x20 || event.character == 0x7F) return Key{event.character, 0};
  int code = unicode_to_cp437(event.character);
  return code < 0 ? no_key() : Key{code, 0};
}
