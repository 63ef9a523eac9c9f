#include "console/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, EncodesAndDecodesEveryLength) {
  for (char32_t ch : {U'A', U'é', U'═', U'€', U'\U0001F600', U'\U0010FFFF'}) {
    std::string text;
    append_utf8(text, ch);
    size_t at = 0;
    EXPECT_EQ(next_utf8(text, at), ch);
    EXPECT_EQ(at, text.size());
  }
}

TEST(Utf8, BadSequencesAreRefusedOneByteAtATime) {
  const char* cases[] = {
      "\x80",          // a continuation byte alone
      "\xC3",          // cut short
      "\xC0\x80",      // overlong NUL
      "\xE0\x80\xAF",  // overlong slash
      "\xED\xA0\x80",  // a surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xFF",
  };
  for (const char* text : cases) {
    size_t at = 0;
    EXPECT_EQ(next_utf8(text, at), NOT_UTF8) << text;
    EXPECT_EQ(at, 1u) << text;
  }
}

}  // namespace
