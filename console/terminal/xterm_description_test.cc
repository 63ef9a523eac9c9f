/*
 * Runs the name check over a table of accepted and refused terminal names, printing the name in
 * question when one fails.
 */
#include "console/terminal/xterm_description.h"

#include <gtest/gtest.h>

namespace {
// A family name counts only when it ends there or a hyphen follows, so "foot-extra" passes while
// "footprint", "xtermy" and "screen.xterm" do not.
TEST(XtermDescription, XtermLikeNamesOnly) {
  struct Case {
    const char* term;
    bool xterm_like;
  } cases[] = {
      {"xterm", true},           {"xterm-kitty", true},     {"xterm-ghostty", true},  {"kitty", true},
      {"kitty-direct", true},    {"foot", true},            {"foot-extra", true},     {"wezterm", true},
      {"ghostty", true},         {"alacritty", true},       {"vte-256color", true},   {"gnome-256color", true},
      {"konsole-direct", true},  {"tmux-256color", true},   {"screen-256color", true}, {"screen", true},
      {"xtermy", false},         {"footprint", false},      {"screen.xterm", false},  {"dumb", false},
      {"vt100", false},          {"linux", false},          {"rxvt-unicode", false},  {"", false},
      {"-xterm", false},         {"ansi", false},
  };
  for (const Case& c : cases) EXPECT_EQ(xterm_compatible_name(c.term), c.xterm_like) << c.term;
}
}  // namespace
