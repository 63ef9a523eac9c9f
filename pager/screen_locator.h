// The pager writes its lines straight into the console's character cells.
#pragma once

#include <cstdint>

#include "console/console.h"

// Filled once by locate_screen; its text_rows is the page height plus the
// prompt row.
extern DisplayConfig display_config;
// The cell of column 1, row 1.
extern uint8_t* screen_base;
// The 1-based row put_row writes, and the column of its next character.
extern int cur_row;
extern int cur_col;

// Sets screen_base, or ends the program with status 1 when the video mode has
// no usable cells (no terminal, or one it can't draw on): "Can't locate
// screen RAM." on standard output, then why on standard error.
void locate_screen();
// Copies `text` into row cur_row up to a NUL or newline: character bytes
// only, colours untouched. Tabs move on to columns 9, 17, ..., 73 without
// writing the cells passed over. Column 80 is never written.
void put_row(const char* text);
