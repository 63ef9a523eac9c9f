// Curses, for the terminal backend's files only. It is taken without its
// function-like macros, and its own getch (C linkage) is renamed so that it
// cannot clash with the console's.
#pragma once

#define NCURSES_NOMACROS
#define getch curses_getch
#include <curses.h>
#undef getch
