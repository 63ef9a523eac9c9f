// Reading a terminal emulator's screen back as DOS cells.
#pragma once

#include <vterm.h>

#include "tests/harness/screen_grid.h"
#include "tests/harness/terminal_cell.h"

// The emulator's screen as an 80-column grid with the terminal's rows.
ScreenGrid decode_screen(VTerm* terminal);
// One cell as the emulator holds it (1-based column and row), its colours
// as they were sent: palette numbers or RGB values.
TerminalCell terminal_cell_at(VTerm* terminal, int column, int row);
// Empty when the emulator's current pen is plain: default colours, no
// attributes. Otherwise what is still set.
std::string pen_difference(VTerm* terminal);
