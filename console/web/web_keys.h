// Turns a browser key event into a PC key: the same codes as the terminal
// backend gives. No browser code: the page passes the event's fields.
#pragma once

#include "console/backend.h"

// Modifier bits of a key event.
constexpr int WEB_SHIFT = 1, WEB_CTRL = 2, WEB_ALT = 4;

// `key` is the event's key value (UTF-8): a character such as "a" or "é",
// or a name such as "Enter", "ArrowUp" or "F5". The code is KEY_CODE_NONE
// (keys.h) for a key that gives none: a modifier alone, a dead key, a
// character code page 437 lacks.
Key web_key(const char* key, int modifiers);
