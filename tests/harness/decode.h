// Reading a terminal emulator's screen back as DOS cells.
#pragma once

#include <vterm.h>

#include "tests/harness/screen_grid.h"

// The emulator's screen as an 80-column grid with the terminal's rows.
ScreenGrid decode_screen(VTerm* terminal);
// Empty when the emulator's current pen is plain: default colours, no
// attributes. Otherwise what is still set.
std::string pen_difference(VTerm* terminal);
