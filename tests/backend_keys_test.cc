// The same key on every backend: what the browser's page gives for a key
// against what the terminal's decoder gives for the bytes an xterm sends.
#include <gtest/gtest.h>

#include <string>

#include "console/key_codes.h"
#include "console/terminal/key_decoder.h"
#include "console/web/web_keys.h"

namespace {

// What the terminal backend gives for the bytes an xterm sends.
Key terminal_key(const std::string& bytes) {
  Key key{KEY_CODE_NONE, 0};
  decode_key(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false, &key);
  return key;
}

// Each browser key against the same key typed on a terminal.
TEST(WebKeys, GiveWhatTheTerminalGivesForTheSameKey) {
  struct Case {
    const char* key;
    int modifiers;
    std::string terminal_bytes;
  } cases[] = {
      {"Enter", 0, "\r"},           {"Escape", 0, "\x1b"},         {"Backspace", 0, "\x7f"},
      {"Tab", 0, "\t"},             {"Tab", WEB_SHIFT, "\x1b[Z"},  {"ArrowUp", 0, "\x1b[A"},
      {"ArrowDown", 0, "\x1b[B"},   {"ArrowRight", 0, "\x1b[C"},   {"ArrowLeft", 0, "\x1b[D"},
      {"Home", 0, "\x1b[H"},        {"End", 0, "\x1b[F"},          {"PageUp", 0, "\x1b[5~"},
      {"PageDown", 0, "\x1b[6~"},   {"Insert", 0, "\x1b[2~"},      {"Delete", 0, "\x1b[3~"},
      {"F1", 0, "\x1bOP"},          {"F4", 0, "\x1bOS"},           {"F5", 0, "\x1b[15~"},
      {"F10", 0, "\x1b[21~"},       {"F11", 0, "\x1b[23~"},        {"F12", 0, "\x1b[24~"},
      {"a", 0, "a"},                {"Q", WEB_SHIFT, "Q"},         {" ", 0, " "},
      {"~", WEB_SHIFT, "~"},        {"é", 0, "é"},                 {"ñ", 0, "ñ"},
      {"½", 0, "½"},                {"c", WEB_CTRL, "\x03"},       {"Z", WEB_CTRL | WEB_SHIFT, "\x1a"},
      {"x", WEB_ALT, "\x1bx"},      {"X", WEB_ALT | WEB_SHIFT, "\x1bX"}, {"1", WEB_ALT, "\x1b" "1"},
      {"0", WEB_ALT, "\x1b" "0"},   {"@", WEB_CTRL | WEB_ALT, "@"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " with modifiers " + std::to_string(c.modifiers));
    Key expected = terminal_key(c.terminal_bytes);
    ASSERT_NE(expected.code, KEY_CODE_NONE);
    Key key = web_key(c.key, c.modifiers);
    EXPECT_EQ(key.code, expected.code);
    if (expected.code == KEY_CODE_EXTENDED) {
      EXPECT_EQ(key.scan, expected.scan);
    }
  }
}

}  // namespace
