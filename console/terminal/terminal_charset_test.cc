/*
 * Checks which single byte a locale's character set offers for a PC character code, and how the
 * codeset name decides between UTF-8, the locale's own bytes and asking the terminal. The first
 * test runs a table through locale_glyph_bytes; the second checks terminal_glyph_source, whose
 * ask_terminal flag makes tty_open run the UTF-8 probe.
 */
#include "console/terminal/terminal_charset.h"

#include <gtest/gtest.h>

namespace {
TEST(LocaleGlyphBytes, TheLocalesSetGivesTheGlyphsItHasAsOnePrintableByte) {
  struct Case {
    const char* codeset;
    uint8_t code;
    uint8_t byte;  // 0: the set lacks it
  } cases[] = {
      {"ISO-8859-1", 130, 0xE9},   // é
      {"ISO-8859-1", 160, 0xE1},   // á
      {"ISO-8859-1", 164, 0xF1},   // ñ
      {"ISO-8859-1", 165, 0xD1},   // Ñ
      {"ISO-8859-1", 168, 0xBF},   // ¿
      {"ISO-8859-1", 173, 0xA1},   // ¡
      {"ISO-8859-1", 171, 0xBD},   // ½
      {"ISO-8859-1", 255, 0xA0},   // no-break space
      {"ISO-8859-1", 201, 0},      // ╔
      {"ISO-8859-1", 219, 0},      // █
      {"ISO-8859-1", 1, 0},        // ☺
      {"ISO-8859-1", 'a', 0},      // ASCII needs no converting
      {"ISO-8859-15", 130, 0xE9},  // é
      {"ISO-8859-15", 171, 0},     // ½: its byte is œ there
      {"KOI8-R", 205, 0xA0},       // ═
      {"KOI8-R", 196, 0},          // ─ is 0x80 there, a control code elsewhere
      {"ANSI_X3.4-1968", 130, 0},
      {"EUC-JP", 130, 0},          // several bytes
      {"no such set", 130, 0},
  };
  for (const Case& c : cases) {
    uint8_t bytes[256];
    // The buffer starts uninitialised, so the rows expecting 0 also require the call to write that
    // entry, even for a set name it does not know.
    locale_glyph_bytes(c.codeset, bytes);
    EXPECT_EQ(bytes[c.code], c.byte) << c.codeset << " code " << int(c.code);
  }
}

TEST(TerminalGlyphSource, OnlyALocaleThatNamesNoSetLeavesUTF8ToTheTerminal) {
  GlyphSource utf8 = terminal_glyph_source("UTF-8", nullptr);
  EXPECT_TRUE(utf8.utf8);
  EXPECT_FALSE(utf8.ask_terminal);
  GlyphSource latin1 = terminal_glyph_source("ISO-8859-1", nullptr);
  EXPECT_FALSE(latin1.utf8);
  EXPECT_FALSE(latin1.ask_terminal);
  EXPECT_EQ(latin1.locale_bytes[130], 0xE9);
  // Names of plain ASCII, which has no byte for é (code 130): utf8 stays false here and is settled
  // by the probe's answer.
  for (const char* unnamed : {"ANSI_X3.4-1968", "ASCII", "US-ASCII"}) {
    GlyphSource none = terminal_glyph_source(unnamed, nullptr);
    EXPECT_FALSE(none.utf8) << unnamed;
    EXPECT_TRUE(none.ask_terminal) << unnamed;
    EXPECT_EQ(none.locale_bytes[130], 0) << unnamed;
  }
}
}  // namespace
