#include "console/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "console/key_codes.h"

namespace {

// The terminal shows '?' for a character code page 437 lacks; the page
// gives no key, and none for what only changes another key.
TEST(WebKeys, EventsThatAreNoKey) {
  struct Case {
    const char* key;
    int modifiers;
  } cases[] = {
      {"€", 0}, {"ŵ", 0}, {"😀", 0}, {"Shift", WEB_SHIFT}, {"Control", WEB_CTRL}, {"Alt", WEB_ALT},
      {"Dead", 0}, {"Unidentified", 0}, {"CapsLock", 0}, {"", 0}, {"ab", 0}, {"\xff", 0},
      {"1", WEB_CTRL}, {"é", WEB_ALT}, {"-", WEB_ALT}, {"\x7f", 0}, {"\x1b", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(web_key(c.key, c.modifiers).code, KEY_CODE_NONE);
  }
}

}  // namespace
