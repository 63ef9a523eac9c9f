// The pager as its user sees it, worked out from a file's bytes alone: DOS
// text mode (CR LF read as one newline, nothing after a byte 26), rows of at
// most 82 characters, tab stops every eight columns, 79 columns shown, yellow
// on blue, a prompt on the last row. The headless, end-to-end, fault and fuzz
// tests all compare with these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/harness/screen_grid.h"

using Rows = std::vector<std::string>;

inline const std::string MORE_PROMPT = "... Press Any Key for More ...ESC to end ...";
inline const std::string END_PROMPT = "... Press Any Key to End ...";
constexpr uint8_t YELLOW_ON_BLUE = dos_attribute(14, 1);

// The file's text as DOS text mode reads it.
std::string dos_text_mode(const std::string& file);
// That text cut into the rows the pager shows, each at most 82 characters and
// ending at its newline, which it keeps.
Rows text_rows(const std::string& file);

// One cell a row's text writes: its 1-based column and code page 437 byte.
struct RowByte {
  int column;
  uint8_t byte;
};
// The cells that showing `text` on a row sets, in order: up to its NUL or
// newline, a tab moving on to the next stop (9, 17, ... 73) past cells it
// leaves alone, nothing past column 79.
std::vector<RowByte> row_bytes(const std::string& text);

// Every page in order: each full page with the More prompt, then the last one
// with the End prompt below its rows.
std::vector<ScreenGrid> pager_pages(const std::string& file, int rows);

// A pager screen of `rows` rows: each of `lines` (code page 437 bytes) from
// column 1 of its row, yellow on blue everywhere.
ScreenGrid pager_screen(int rows, const Rows& lines);
// A page on the screen after the window was resized to `rows` rows while
// its prompt, on its last row, waited for a key: its rows as far as they fit
// above the new last row, which the prompt moves to.
ScreenGrid pager_page_resized(const ScreenGrid& page, int rows);
// A DOS text of the lines "line first" to "line last", each ended by CR LF.
std::string numbered_lines(int first, int last);
// Those lines as a page shows them, with `prompt` on the row below.
Rows numbered_page(int first, int last, const std::string& prompt);
