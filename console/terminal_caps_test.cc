/*
 * Checks parameter filling and padding removal on literal capability strings, so no terminal
 * description has to be loaded first.
 */
#include "console/terminal_caps.h"

#include <gtest/gtest.h>

namespace {
TEST(TerminalCaps, FormatsParametersAsTerminfoDoes) {
  // Colours below 8 print 3 and the number, so 3 gives 33; those from 8 to 15 print 9 and the
  // number less 8, so 11 gives 93.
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

// A mark goes only when it is complete and holds a number; the last three texts must come back
// unchanged.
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
}  // namespace
