/*
 * Builds the screens the menu program is expected to show, as grids for tests to compare with. The
 * menu is drawn over the viewer's empty panel, a start failure is laid over a finished grid, and
 * the cleared screen is built on its own.
 */
#include "tests/model/menu_program.h"

#include "tests/model/viewer_screens.h"

namespace {
struct MenuText {
  int column, row;
  const char* text;
};

// The menu's title and texts, in the panel of the viewer's screens.
constexpr MenuText TITLE = {33, 3, "SPANISH VERBS"};
// Both prompts are centred on the same point: columns 23 to 56 and 26 to 53.
constexpr MenuText TEXTS[] = {
    {16, 9, "1.  The ENGLISH equivalents of the Spanish tenses"},
    {16, 11, "2.  Reading about Spanish verbs"},
    {16, 13, "Q.  Quit"},
    {23, 19, "Type 1 or 2 to make your selection"},
    {26, 20, "or press Q or ESCAPE to quit"},
};
}  // namespace

ScreenGrid package_menu_screen() {
  ScreenGrid grid = empty_panel_screen();
  // Blanking has to come before the title, which it would otherwise wipe out.
  fill_rect(grid, 5, 3, 74, 3, U' ', PANEL_COLOURS);
  put_utf8(grid, TITLE.column, TITLE.row, TITLE.text, TITLE_COLOURS);
  for (const MenuText& t : TEXTS) put_utf8(grid, t.column, t.row, t.text, PANEL_COLOURS);
  return grid;
}

// The grid is taken by value, so the caller's menu screen stays unchanged.
ScreenGrid with_start_failure(ScreenGrid grid, const std::string& program, const std::string& reason) {
  fill_rect(grid, 1, 1, 80, 1, U' ', WARNING_COLOURS);
  put_utf8(grid, 1, 1, "Can't start " + program + ": " + reason, WARNING_COLOURS);
  return grid;
}

ScreenGrid cleared_terminal(int rows) {
  ScreenGrid grid = blank_grid(rows, 0);
  for (GridCell& cell : grid.cells) cell.unmapped = FOREGROUND_DEFAULT | BACKGROUND_DEFAULT;
  return grid;
}
