// Turns a key event of the Windows console (its virtual key, character and
// modifier state) into a PC key: a DOS character code, or KEY_CODE_EXTENDED
// with the key's PC scan code. No Windows headers: the console backend passes
// the event's fields, and the tests call it on any system.
#pragma once

#include <cstdint>

#include "console/backend.h"
#include "console/console.h"

struct WindowsKeyEvent {
  uint16_t virtual_key;
  uint16_t scan;       // the keyboard's own scan code, as the event gives it
  char16_t character;  // 0 for a key without one (and, under wine, for Escape)
  uint32_t modifiers;  // the event's control key state
};

// Modifier bits of the event's control key state.
constexpr uint32_t WINDOWS_RIGHT_ALT = 0x0001, WINDOWS_LEFT_ALT = 0x0002;
constexpr uint32_t WINDOWS_RIGHT_CTRL = 0x0004, WINDOWS_LEFT_CTRL = 0x0008;
constexpr uint32_t WINDOWS_SHIFT = 0x0010;

// Virtual keys the mapping names; the rest come by their character.
constexpr uint16_t WINDOWS_VK_TAB = 0x09, WINDOWS_VK_RETURN = 0x0D, WINDOWS_VK_ESCAPE = 0x1B;
constexpr uint16_t WINDOWS_VK_C = 0x43;

// The key, or code KEY_CODE_NONE for an event that is no key of the PC's
// (a modifier alone, a character code page 437 lacks).
Key windows_key(const WindowsKeyEvent& event);
