/*
 * Predicts the pager's screens by cutting the file into rows, then painting them page by page onto
 * blank grids until a page is not full. Its prompts are painted by the same routine as the text.
 */
#include "tests/faults/pager_model.h"

#include "console/cp437.h"

namespace {
constexpr uint8_t YELLOW_ON_BLUE = dos_attribute(14, 1);
constexpr size_t ROW_CHARS = 82;
constexpr int SHOWN_COLUMNS = 79;
const std::string MORE_PROMPT = "... Press Any Key for More ...ESC to end ...";
const std::string END_PROMPT = "... Press Any Key to End ...";

std::vector<std::string> text_rows(const std::string& file) {
  std::string text;
  // CR is dropped only directly before LF, and before rows are measured, so it takes none of the
  // 82 places.
  for (size_t i = 0; i < file.size() && file[i] != '\x1a'; ++i)
    if (!(file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')) text += file[i];
  std::vector<std::string> rows;
  std::string row;
  for (char c : text) {
    row += c;
    // The newline counts too: 81 characters and LF fill one row, but 82 leave the LF a row of its
    // own.
    if (c == '\n' || row.size() == ROW_CHARS) rows.push_back(std::move(row)), row.clear();
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

void show_row(ScreenGrid& grid, int row, const std::string& text) {
  int col = 1;
  for (char c : text) {
    if (c == '\0' || c == '\n' || col > SHOWN_COLUMNS) break;
    if (c == '\t') {
      // Moves to the next stop: columns 1 to 8 go to 9, column 9 to 17.
      col = (col - 1) / 8 * 8 + 9;
      continue;
    }
    grid.at(col++, row) = {cp437_to_unicode(static_cast<uint8_t>(c)), YELLOW_ON_BLUE};
  }
}
}  // namespace

std::vector<ScreenGrid> pager_pages(const std::string& file, int rows) {
  std::vector<std::string> lines = text_rows(file);
  std::vector<ScreenGrid> pages;
  // `rows` must be at least 2, or every page would count as full.
  size_t per_page = static_cast<size_t>(rows - 1);
  for (size_t first = 0;; first += per_page) {
    ScreenGrid page = blank_grid(rows, YELLOW_ON_BLUE);
    size_t count = std::min(per_page, lines.size() - first);
    for (size_t i = 0; i < count; ++i) show_row(page, static_cast<int>(i) + 1, lines[first + i]);
    bool full = count == per_page;
    show_row(page, full ? rows : static_cast<int>(count) + 1, full ? MORE_PROMPT : END_PROMPT);
    pages.push_back(page);
    // With 25 rows, 48 lines give two full pages and a third holding only the End prompt on row 1.
    if (!full) return pages;
  }
}
