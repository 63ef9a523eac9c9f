/*
 * Builds the notice as one sentence, then wraps it greedily: each word is cut to the width, then
 * joins the line if it fits with a space before it, or starts the next. Widths count characters,
 * not bytes, so the two-byte UTF-8 sign takes one column.
 */
#include "console/size_notice.h"


namespace {
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `columns` columns of a word.
std::string cut(const std::string& word, int columns) {
  std::string out;
  for (char c : word) {
    // Stops only at the first byte of a character, so the bytes that complete the last one are
    // kept.
    if (!is_continuation(c) && notice_width(out) == columns) break;
    out += c;
  }
  return out;
}
}  // namespace

int notice_width(const std::string& line) {
  int columns = 0;
  for (char c : line) columns += !is_continuation(c);
  return columns;
}

std::vector<std::string> size_notice_lines(int need_cols, int need_rows, int width, bool utf8) {
  std::vector<std::string> lines;
  if (width < 1) return lines;
  std::string text = "Please make the window at least " + std::to_string(need_cols) + (utf8 ? " \u00D7 " : " x ") +
                     std::to_string(need_rows) + ", or press Ctrl-C to quit";
  std::string line;
  for (size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = cut(text.substr(start, end - start), width);
    if (!line.empty() && notice_width(line) + 1 + notice_width(word) <= width) {
      line += " " + word;
      continue;
    }
    // The line is empty only before the first word.
    if (!line.empty()) lines.push_back(line);
    line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}
