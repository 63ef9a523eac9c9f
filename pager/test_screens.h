// The pager's screens and files as its tests write them.
#pragma once

#include <string>
#include <vector>

#include "tests/harness/screen_grid.h"

using Rows = std::vector<std::string>;

inline const std::string MORE_PROMPT = "... Press Any Key for More ...ESC to end ...";
inline const std::string END_PROMPT = "... Press Any Key to End ...";
constexpr uint8_t YELLOW_ON_BLUE = dos_attribute(14, 1);

// A pager screen of `rows` rows: each of `lines` (code page 437 bytes) from
// column 1 of its row, yellow on blue everywhere.
ScreenGrid pager_screen(int rows, const Rows& lines);
// A DOS text of the lines "line first" to "line last", each ended by CR LF.
std::string numbered_lines(int first, int last);
// Those lines as a page shows them, with `prompt` on the row below.
Rows numbered_page(int first, int last, const std::string& prompt);
