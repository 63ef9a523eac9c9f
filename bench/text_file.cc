/*
 * Generates repeatable text from a seed, repeats a block into a large file, and counts the screen
 * rows a file makes. first_rows and pager_rows share one rule, that a row ends at a newline or at
 * its 82nd character; they must stay in step, since pages cut by the first are counted by the
 * second. The same seed and size give the same text, as long as the order of the random draws is
 * kept.
 */
#include "bench/text_file.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

namespace {
const char* const WORDS[] = {
    "hablo",  "hablas", "habla",   "hablamos", "comer",  "vivir", "I",      "you",  "he",
    "spoke",  "was",    "speaking", "will",    "would",  "have",  "had",    "eaten", "lived",
    "the",    "of",     "tense",   "form",     "verb",   "PRESENT", "FUTURE", "or",  "and",
    "tenido", "sido",   "estado",  "fueron",   "-ar",    "-er",   "-ir",    "(1)",  "yo",
};
constexpr size_t WORD_COUNT = sizeof WORDS / sizeof WORDS[0];
constexpr int ROW_CHARS = 82;

// A line's length: a tenth empty, a fifth short, most up to a screen's width,
// a tenth longer than one row.
int line_length(std::mt19937& random) {
  // Of the ten kinds, 0 is empty, 1 and 2 give 1 to 20 characters, 3 to 8 give 20 to 78, and 9
  // gives 80 to 199.
  int kind = static_cast<int>(random() % 10);
  if (kind == 0) return 0;
  if (kind <= 2) return 1 + static_cast<int>(random() % 20);
  if (kind <= 8) return 20 + static_cast<int>(random() % 59);
  return 80 + static_cast<int>(random() % 120);
}

// Appends one random line of words, blanks and tabs, ended by a newline.
void append_line(std::string& text, std::mt19937& random) {
  size_t length = static_cast<size_t>(line_length(random));
  size_t start = text.size();
  if (length > 0 && random() % 8 == 0) text += '\t';
  // The length is a minimum, because the last word goes in whole: with a length of 5, "the" is too
  // short, and adding a blank and "speaking" makes 12.
  while (text.size() - start < length) {
    if (text.size() > start) text += random() % 12 == 0 ? '\t' : ' ';
    text += WORDS[random() % WORD_COUNT];
  }
  text += '\n';
}
}  // namespace

std::string mixed_text(uint64_t bytes, uint32_t seed) {
  std::mt19937 random(seed);
  std::string text;
  // The spare 256 bytes hold the overshoot of the last line, so the string needn't grow again.
  text.reserve(bytes + 256);
  while (text.size() < bytes) append_line(text, random);
  // Cuts the overshoot, perhaps inside a word, then turns the last byte into the newline that must
  // end the text. This needs `bytes` to be at least 1.
  text.resize(bytes);
  text.back() = '\n';
  return text;
}

std::string prose_text(uint64_t bytes, uint32_t seed) {
  static const char* const words[] = {
      "the",   "verb",  "of",    "a",      "tense", "shows", "when",  "an",    "action", "takes", "place",  "and",
      "who",   "does",  "it",    "Spanish", "has",  "fifteen", "them", "each",  "ending", "tells", "person", "number",
      "in",    "which", "mood",  "we",     "learn", "by",    "reading", "many", "sentences", "aloud", "every", "day",
  };
  constexpr size_t WIDTH = 72;
  std::mt19937 random(seed);
  std::string text;
  text.reserve(bytes + 256);
  while (text.size() < bytes) {
    // A paragraph of three to nine sentences, filled to the width, its first
    // line indented, then a blank line.
    std::string line = "   ";
    for (int sentences = 3 + static_cast<int>(random() % 7); sentences > 0; --sentences) {
      for (int words_left = 4 + static_cast<int>(random() % 12); words_left > 0; --words_left) {
        std::string word = words[random() % (sizeof words / sizeof words[0])];
        if (words_left == 1) word += random() % 5 == 0 ? "?" : ".";
        // The 1 is the blank before the word: a line of 68 takes a word of 3 to reach 72, while
        // one of 69 is written out first.
        if (line.size() + 1 + word.size() > WIDTH) {
          text += line + "\n";
          line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
      }
    }
    text += line + "\n\n";
  }
  text.resize(bytes);
  text.back() = '\n';
  return text;
}

// When a row ends, `at` still moves past its last character, so the newline is kept: one row of
// "ab\ncd\n" is "ab\n". Text with fewer rows comes back whole.
std::string first_rows(const std::string& text, uint64_t rows) {
  size_t at = 0;
  for (int in_row = 0; at < text.size() && rows > 0; ++at) {
    if (text[at] == '\n' || ++in_row == ROW_CHARS) {
      --rows;
      in_row = 0;
    }
  }
  return text.substr(0, at);
}

void write_repeated(const std::string& path, const std::string& block, uint64_t bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The last write is clipped to what is left: a block of 1000 for 2500 bytes goes out as 1000,
  // 1000 and 500. The block must not be empty, or `written` would stand still.
  for (uint64_t written = 0; written < bytes; written += block.size())
    out.write(block.data(), static_cast<std::streamsize>(std::min<uint64_t>(block.size(), bytes - written)));
  if (!out) throw std::runtime_error("cannot write " + path);
}

uint64_t pager_rows(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buf(1 << 20);
  uint64_t rows = 0;
  int in_row = 0;
  // The last read usually falls short and fails, yet gcount still tells of bytes to count. in_row
  // lives outside the loop, so a row may span two reads.
  while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      ++in_row;
      if (buf[static_cast<size_t>(i)] == '\n' || in_row == ROW_CHARS) {
        ++rows;
        in_row = 0;
      }
    }
  }
  // A row left open at the end counts as well: 83 characters without a newline make 2 rows.
  return rows + (in_row > 0 ? 1 : 0);
}
