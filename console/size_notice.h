// The notice shown in place of the screen while the terminal is too small
// for it.
#pragma once

#include <string>
#include <vector>

// "Please make the window at least 80 × 24, or press Ctrl-C to quit" for the
// needed size (nothing but Ctrl-C is taken while it shows), word-wrapped
// to `width` columns (a word longer than that is cut). The sign is "x" when
// the terminal cannot show "×".
std::vector<std::string> size_notice_lines(int need_cols, int need_rows, int width, bool utf8);
// Columns a line of the notice takes.
int notice_width(const std::string& line);
