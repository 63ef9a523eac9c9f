// The package's menu program, ardel.exe, as its user sees it: its one screen,
// the programs it starts and how, and what it leaves when the learner quits.
#pragma once

#include <string>

#include "tests/harness/screen_grid.h"
#include "tests/model/menu_program.h"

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
