// A console without a terminal, for tests: keys come from a script, and the
// bells and frames are counted. When the script runs out, getch throws
// KeysExhausted, so a test can drive a program's loop and then look at the
// screen it left.
#pragma once

#include <string>

struct KeysExhausted {};

// Starts the console on the scripted backend with `rows` rows: a blank
// screen, no keys queued, the counts at 0.
void headless_start(int rows = 25);
// Queues each byte of `text` as a key with that character code.
void headless_type(const std::string& text);
// Queues a key without a character code: 0, then `scan`.
void headless_type_extended(int scan);
// How many bells rang and frames were shown since the start.
int headless_bells();
int headless_frames();
// The screen as text: one line per row, each cell its code page 437 byte.
std::string headless_row(int row);
// The colour byte of a cell.
int headless_attribute(int column, int row);
