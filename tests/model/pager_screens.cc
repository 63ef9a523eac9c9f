/*
 * Works out the screens the pager should show for a file's bytes. The bytes pass through
 * dos_text_mode, text_rows cuts the result into rows, row_bytes turns each row into cells, and
 * pager_pages paints those cells page by page and adds the prompt. The other functions build
 * screens from ready-made rows, carry a page over to another window height, or produce numbered
 * sample text with the matching rows.
 */
#include "tests/model/pager_screens.h"

#include <algorithm>

#include "console/console.h"
#include "console/cp437.h"

namespace {
constexpr size_t ROW_CHARS = 82;
constexpr int SHOWN_COLUMNS = 79;
constexpr int TAB_WIDTH = 8;

// Puts a line's glyphs on `row` as the pager lays them out, yellow on blue.
void show_row(ScreenGrid& grid, int row, const std::string& text) {
  for (const RowByte& cell : row_bytes(text)) grid.at(cell.column, row) = {cp437_to_unicode(cell.byte), YELLOW_ON_BLUE};
}
}  // namespace

std::string dos_text_mode(const std::string& file) {
  std::string text;
  // A CR is dropped just when an LF follows it, so a lone CR or one at the very end stays in the
  // text.
  for (size_t i = 0; i < file.size() && file[i] != '\x1a'; ++i)
    if (!(file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')) text += file[i];
  return text;
}

Rows text_rows(const std::string& file) {
  Rows rows;
  std::string row;
  for (char c : dos_text_mode(file)) {
    row += c;
    // The newline counts towards the 82: 81 characters and their newline fill one row, while 82
    // characters push the newline into a row of its own.
    if (c == '\n' || row.size() == ROW_CHARS) rows.push_back(std::move(row)), row.clear();
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

std::vector<RowByte> row_bytes(const std::string& text) {
  std::vector<RowByte> cells;
  int column = 1;
  for (char c : text) {
    if (c == '\0' || c == '\n' || column > SHOWN_COLUMNS) break;
    // From column 3 a tab goes to (3 - 1) / 8 * 8 + 9 = 9, and from column 9 to 17.
    if (c == '\t')
      column = (column - 1) / TAB_WIDTH * TAB_WIDTH + TAB_WIDTH + 1;
    else
      cells.push_back({column++, static_cast<uint8_t>(c)});
  }
  return cells;
}

std::vector<ScreenGrid> pager_pages(const std::string& file, int rows) {
  Rows lines = text_rows(file);
  std::vector<ScreenGrid> pages;
  size_t per_page = static_cast<size_t>(rows - 1);
  for (size_t first = 0;; first += per_page) {
    ScreenGrid page = blank_grid(rows, YELLOW_ON_BLUE);
    // A file that exactly fills its pages gets one more: 24 lines on 25 rows give a full page,
    // then count 0 and the End prompt on row 1. The subtraction cannot wrap, as the loop goes on
    // only after a full page.
    size_t count = std::min(per_page, lines.size() - first);
    for (size_t i = 0; i < count; ++i) show_row(page, static_cast<int>(i) + 1, lines[first + i]);
    bool full = count == per_page;
    show_row(page, full ? rows : static_cast<int>(count) + 1, full ? MORE_PROMPT : END_PROMPT);
    pages.push_back(page);
    if (!full) return pages;
  }
}

ScreenGrid pager_screen(int rows, const Rows& lines) {
  ScreenGrid grid = blank_grid(rows, YELLOW_ON_BLUE);
  for (size_t i = 0; i < lines.size(); ++i) put_cp437(grid, 1, static_cast<int>(i) + 1, lines[i], YELLOW_ON_BLUE);
  return grid;
}

ScreenGrid pager_page_resized(const ScreenGrid& page, int rows) {
  ScreenGrid resized = with_rows(page, rows, YELLOW_ON_BLUE);
  for (int column = 1; column <= SCREEN_COLS; ++column) {
    // A taller window leaves the old prompt row inside the page, so it is blanked; the prompt is
    // read from `page`, which stays unchanged.
    if (page.rows < rows) resized.at(column, page.rows) = GridCell{U' ', YELLOW_ON_BLUE};
    resized.at(column, rows) = page.at(column, page.rows);
  }
  return resized;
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
