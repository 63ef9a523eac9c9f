// The size of the PC text screen in cell memory: 80 two-byte cells a row,
// and how many rows a console may have.
#pragma once

constexpr int SCREEN_COLS = 80;
constexpr int CELL_BYTES = 2;
constexpr int ROW_BYTES = SCREEN_COLS * CELL_BYTES;
// The PC's text rows: what the console reports when it has no screen, and the
// rows of a browser's page that is too short for them.
constexpr int PC_TEXT_ROWS = 25;
// A terminal of 24 rows, the usual default window, gets a console of 24 rows:
// the PC's 25 cannot be had there. No console has fewer.
constexpr int MIN_TERMINAL_ROWS = 24;
constexpr int MAX_TEXT_ROWS = 255;
