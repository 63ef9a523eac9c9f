// The two paths every terminal is tried on: the viewer from its first screen
// through the menu to a form and out, and the pager from a page to the next
// and out by Escape. Each step's screen is the whole screen the user must see;
// the last one is the screen left at the hand-off.
#pragma once

#include <string>
#include <vector>

#include "tests/harness/session.h"

struct PathStep {
  std::string keys;   // typed, then
  ScreenGrid screen;  // must show
};

struct TerminalPath {
  std::string command;      // as typed at the shell
  SessionOptions options;  // the program, its arguments and its files
  std::vector<PathStep> steps;
  std::vector<std::string> menu_args;  // what ardel.exe is started with
};

// Each program's path on a terminal of `rows` rows.
TerminalPath viewer_path(int rows);
TerminalPath pager_path(int rows);

// What a shell leaves on the screen before it starts a program: a prompt, a
// command's output and the command line itself, the cursor below it.
std::string shell_screen_before(const std::string& command);
// Those lines as the terminal shows them, from row 1.
std::vector<std::string> shell_lines(const std::string& command);

// The bytes `tabs -N` sends: every tab stop cleared, then one every N columns.
std::string tab_stops_every(int columns);

// A test case's name from its parameters' text: letters and digits, the rest
// underscores.
std::string case_name_of(std::string text);

// The screen as a terminal of type `term` shows it: monochrome on the
// terminals without colours (vt100, vt220).
ScreenGrid as_shown_on(const std::string& term, const ScreenGrid& screen);
