#include "console/terminal/terminal_caps.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/harness/screen_assert.h"

namespace {
TEST(TerminalCaps, FormatsParametersAsTerminfoDoes) {
  const std::string xterm_setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  struct Case {
    std::string format;
    int first, second;
    std::string expected;
  } cases[] = {
      {"\x1b[%i%p1%d;%p2%dH", 4, 9, "\x1b[5;10H"},  // counted from 1
      {"\x1b[%p1%dC", 12, 0, "\x1b[12C"},
      {"\x1b[%p2%d;%p1%dR", 3, 7, "\x1b[7;3R"},
      {"50%%", 0, 0, "50%"},
      {xterm_setaf, 3, 0, "\x1b[33m"},  // conditionals and arithmetic: the library's
      {xterm_setaf, 11, 0, "\x1b[93m"},
      {"\x1b[%p1%dd$<5>", 2, 0, "\x1b[2d"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format_capability(c.format, c.first, c.second), c.expected) << c.format;
}

TEST(TerminalCaps, PaddingMarksAreRemoved) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"\x1b[H$<5>", "\x1b[H"}, {"a$<2*/>b", "ab"}, {"$<1.5>\x07", "\x07"},
      {"$5", "$5"},             {"$<x>", "$<x>"},   {"$<12", "$<12"},
  };
  for (const Case& c : cases) EXPECT_EQ(strip_padding(c.text), c.expected) << c.text;
}

TEST(TerminalCaps, EachGlyphComesFromTheBestWayTheTerminalHas) {
  GlyphSource latin1;
  latin1.locale_bytes[130] = 0xE9;  // é
  GlyphSource utf8;
  utf8.utf8 = true;
  GlyphSource narrow_utf8 = utf8;
  narrow_utf8.fits = [](char32_t ch) { return ch != U'é'; };
  struct Case {
    const char* name;
    GlyphSource source;
    uint8_t code;
    std::string bytes;
    bool line_drawing, reversed;
  } cases[] = {
      {"UTF-8", utf8, 130, "\xc3\xa9", false, false},
      {"UTF-8, too wide: stand-in", narrow_utf8, 130, "?", false, false},
      {"the locale's byte", latin1, 130, "\xe9", false, false},
      {"not in the locale's set", latin1, 164, "?", false, false},
      {"a line from the set", latin1, 205, "q", true, false},
      {"a symbol from the set", latin1, 241, "g", true, false},
      {"the full block", latin1, 219, " ", false, true},
      {"ASCII stays", latin1, 'e', "e", false, false},
  };
  for (const Case& c : cases) {
    TerminalCaps caps;
    caps.smacs = "\x1b(0";  // a line-drawing set
    caps.rev = "\x1b[7m";   // and reverse video
    complete_caps(caps, c.source, "qqgg");
    const Glyph& glyph = caps.glyphs[c.code];
    EXPECT_EQ(std::string(glyph.bytes, glyph.length), c.bytes) << c.name;
    EXPECT_EQ(glyph.line_drawing, c.line_drawing) << c.name;
    EXPECT_EQ(glyph.reversed, c.reversed) << c.name;
  }
}

// Reading the description is pure: on a real terminal, under the C locale,
// which leaves it to the terminal to say whether it decodes UTF-8, nothing is
// written to the terminal and nothing is waited for. Asking is a step of
// opening the terminal, taken after.
TEST(TerminalCaps, ReadingTheDescriptionSaysNothingToTheTerminal) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C", 1);
    TerminalCaps caps;
    int rows = 0, cols = 0;
    _exit(terminal_caps_load(caps, &rows, &cols) == CapsLoad::loaded ? 0 : 1);
  }
  close(slave);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(exited_with(status, 0));
  fcntl(master, F_SETFL, O_NONBLOCK);
  char sent[64];
  EXPECT_LE(read(master, sent, sizeof sent), 0) << "the terminal was written to";
  close(master);
}
}  // namespace

// 24-bit colour only where the terminal says it takes it: its description
// (RGB or Tc, or 2^24 colours, whose setaf takes an RGB value), or COLORTERM
// on a terminal described with 256 colours; 8 and 16 colours never.
TEST(TerminalCaps, DirectColourOnlyWhereTheTerminalTakesIt) {
  struct Case {
    bool rgb_flag;
    int colours;
    const char* colorterm;
    bool direct;
  } cases[] = {
      {false, 256, "truecolor", true}, {false, 256, "24bit", true},   {false, 1 << 24, nullptr, true},
      {true, 256, nullptr, true},      {false, 256, nullptr, false},  {false, 256, "yes", false},
      {false, 8, "truecolor", false},  {false, 16, "24bit", false},   {false, 256, "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(takes_direct_colour(c.rgb_flag, c.colours, c.colorterm), c.direct)
        << c.rgb_flag << " " << c.colours << " " << (c.colorterm ? c.colorterm : "unset");
}
