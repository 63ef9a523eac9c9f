// The paths every terminal is tried on: the viewer from its first screen
// through the menu to a form and out, the pager from a page to the next and
// out by Escape, and the package's menu starting both and quitting. Each step's screen is the whole screen the user must see;
// the last one is the screen left at the hand-off.
#pragma once

#include <string>
#include <vector>

#include "tests/harness/screen_assert.h"
#include "tests/harness/session.h"

struct TerminalPath {
  std::string command;      // as typed at the shell
  SessionOptions options;  // the program, its arguments and its files
  std::vector<PathStep> steps;
  std::vector<std::string> menu_args;  // what ardel.exe is started with
};

// Each program's path on a terminal of `rows` rows.
TerminalPath viewer_path(int rows);
TerminalPath pager_path(int rows);
// The package's menu from the build's package folder: the viewer and the
// pager on the sample text started from it and back, then quitting, which
// leaves the screen cleared. No ardel.exe of the session's is started.
TerminalPath menu_path(int rows);
// One of the three by name: "viewer", "pager" or "menu".
TerminalPath terminal_path(const std::string& which, int rows);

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

// The terminals without colours among those the tests use (vt100, vt220).
bool without_colours(const std::string& term);
// The screen as a terminal of type `term` shows it: monochrome on the
// terminals without colours.
ScreenGrid as_shown_on(const std::string& term, const ScreenGrid& screen);
