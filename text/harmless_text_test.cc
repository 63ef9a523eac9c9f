#include "text/harmless_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {
using namespace std::string_literals;

// Sets LC_CTYPE for one test and puts the previous one back.
struct CharacterLocale {
  explicit CharacterLocale(const char* name) : previous(std::setlocale(LC_CTYPE, nullptr)) {
    EXPECT_NE(std::setlocale(LC_CTYPE, name), nullptr) << name;
  }
  ~CharacterLocale() { std::setlocale(LC_CTYPE, previous.c_str()); }
  std::string previous;
};

struct Case {
  std::string text;
  std::string in_utf8;  // as written under a UTF-8 locale
  std::string in_c;     // and under the C locale
};

const Case CASES[] = {
    {"notes/verbos.txt", "notes/verbos.txt", "notes/verbos.txt"},
    {"a\x1b]0;title\a.txt", "a\\x1B]0;title\\x07.txt", "a\\x1B]0;title\\x07.txt"},
    {"cr\r lf\n tab\t del\x7f", "cr\\x0D lf\\x0A tab\\x09 del\\x7F", "cr\\x0D lf\\x0A tab\\x09 del\\x7F"},
    {"nul\0in the middle"s, "nul\\x00in the middle", "nul\\x00in the middle"},
    // C1 controls, raw and in UTF-8.
    {"raw \x9b"
     "2J \x90",
     "raw \\x9B2J \\x90", "raw \\x9B2J \\x90"},
    {"utf8 \xc2\x9b"
     "2J \xc2\x85",
     "utf8 \\xC2\\x9B2J \\xC2\\x85", "utf8 \\xC2\\x9B2J \\xC2\\x85"},
    // Letters and signs: themselves where the locale has them.
    {"a\xc3\xb1o \xc2\xbf \xe2\x82\xac", "a\xc3\xb1o \xc2\xbf \xe2\x82\xac", "a\\xC3\\xB1o \\xC2\\xBF \\xE2\\x82\\xAC"},
    // Not UTF-8: a lone lead byte, a Latin-1 byte, a surrogate, overlong.
    {"\xc2", "\\xC2", "\\xC2"},
    {"caf\xe9.txt", "caf\\xE9.txt", "caf\\xE9.txt"},
    {"\xed\xa0\x80 \xc0\xaf", "\\xED\\xA0\\x80 \\xC0\\xAF", "\\xED\\xA0\\x80 \\xC0\\xAF"},
    {"back\\slash", "back\\slash", "back\\slash"},
    // Bidirectional embeddings, overrides and isolates, which would show
    // "txt.exe" as "exe.txt"; their neighbours are characters like others.
    {"a\u202Etxt.exe", "a\\u202Etxt.exe", "a\\xE2\\x80\\xAEtxt.exe"},
    {"\u202A\u202B\u202C\u202D \u2066\u2067\u2068\u2069", "\\u202A\\u202B\\u202C\\u202D \\u2066\\u2067\\u2068\\u2069",
     "\\xE2\\x80\\xAA\\xE2\\x80\\xAB\\xE2\\x80\\xAC\\xE2\\x80\\xAD \\xE2\\x81\\xA6\\xE2\\x81\\xA7\\xE2\\x81\\xA8\\xE2\\x81\\xA9"},
    {"\u2029\u202F\u2065\u206A", "\u2029\u202F\u2065\u206A",
     "\\xE2\\x80\\xA9\\xE2\\x80\\xAF\\xE2\\x81\\xA5\\xE2\\x81\\xAA"},
    {"", "", ""},
};

TEST(HarmlessText, ControlBytesAndBadUtf8AreWrittenAsHex) {
  CharacterLocale utf8("C.UTF-8");
  for (const Case& c : CASES) EXPECT_EQ(harmless_text(c.text), c.in_utf8) << c.text;
}

TEST(HarmlessText, OutsideUtf8NoByteAboveAsciiIsWrittenRaw) {
  CharacterLocale plain("C");
  for (const Case& c : CASES) EXPECT_EQ(harmless_text(c.text), c.in_c) << c.text;
}

// Whatever comes in, what goes out is printable ASCII or, under UTF-8, whole
// characters that are not controls.
TEST(HarmlessText, EveryByteValueComesOutHarmless) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  CharacterLocale plain("C");
  for (char c : harmless_text(all)) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);
}
}  // namespace
