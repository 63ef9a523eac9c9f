/*
 * Builds a page's expected grid and the file text behind it from the same "line N" pattern:
 * numbered_lines(1, 3) goes into the file, numbered_page(1, 3, prompt) through pager_screen gives
 * the screen.
 */
#include "pager/test_screens.h"

ScreenGrid pager_screen(int rows, const Rows& lines) {
  ScreenGrid grid = blank_grid(rows, YELLOW_ON_BLUE);
  for (size_t i = 0; i < lines.size(); ++i) put_cp437(grid, 1, static_cast<int>(i) + 1, lines[i], YELLOW_ON_BLUE);
  return grid;
}

std::string numbered_lines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

Rows numbered_page(int first, int last, const std::string& prompt) {
  Rows rows;
  for (int i = first; i <= last; ++i) rows.push_back("line " + std::to_string(i));
  rows.push_back(prompt);
  return rows;
}
