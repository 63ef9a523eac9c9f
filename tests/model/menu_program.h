// The package's menu program, ardel.exe, as its user sees it: its one screen,
// the programs it starts and how, what it leaves when the learner quits, and
// the two argument vectors the programs start it with; and a stand-in for
// the exec call for tests that run a program's logic in the test process.
#pragma once

#include <string>
#include <vector>

#include "tests/harness/screen_grid.h"

using MenuArgs = std::vector<std::string>;

// Back to the menu's second section, and back to its start.
inline const MenuArgs SECTION_ARGS = {"ardel.exe", "ardel.exe", "two"};
inline const MenuArgs PLAIN_ARGS = {"ardel.exe", "ardel.exe"};

// What the menu's choices 1 and 2 start, from the menu's own folder.
inline const MenuArgs VIEWER_ARGS = {"tiempora"};
inline const MenuArgs PAGER_ARGS = {"pager", "sample.txt"};

// The menu on its blue screen, in the viewer's panel.
ScreenGrid package_menu_screen();
// The menu after `program` could not be started for `reason` (strerror's).
ScreenGrid with_start_failure(ScreenGrid grid, const std::string& program, const std::string& reason);
// What the menu leaves when the learner quits: every cell blank in the
// terminal's own colours.
ScreenGrid cleared_terminal(int rows);

struct ExecCall {
  std::string path;
  MenuArgs args;
};

// What a replacing exec throws: the program ended there, in the menu program.
struct MenuProgramStarted {};

enum class Exec { replaces, fails };

// While it lives, every exec of the hand-off is recorded in `calls`; then it
// replaces the program (throws MenuProgramStarted) or fails with ENOENT, as
// `how` says. Its end puts the real exec back.
struct FakeExec {
  explicit FakeExec(Exec how);
  ~FakeExec();
  FakeExec(const FakeExec&) = delete;
  FakeExec& operator=(const FakeExec&) = delete;

  Exec how;
  std::vector<ExecCall> calls;
};
