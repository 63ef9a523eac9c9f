/*
 * Catches what write_harmless writes in a memory stream and compares it with the expected text.
 */
#include "pager/harmless_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string harmless(const char* text) {
  char* data = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  write_harmless(out, text);
  // The stream must be closed before `data` and `size` are used: they are brought up to date only
  // by a flush or close. The buffer is then the caller's to free.
  std::fclose(out);
  std::string written(data, size);
  std::free(data);
  return written;
}

TEST(HarmlessText, ControlCharactersBecomeQuestionMarks) {
  struct Case {
    const char* text;
    const char* written;
  } cases[] = {
      {"notes/verbos.txt", "notes/verbos.txt"},
      {"a\x1b[2Jb", "a?[2Jb"},
      {"bell\a\r\n\t", "bell????"},
      {"del\x7f", "del?"},
      {"c1 \xc2\x9b" "2J \xc2\x80", "c1 ?2J ?"},
      {"a\xc3\xb1o \xc3\x91 \xc2\xbf \xc2\xa0", "a\xc3\xb1o \xc3\x91 \xc2\xbf \xc2\xa0"},  // año Ñ ¿ and NBSP pass
      {"\xc2", "\xc2"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(harmless(c.text), c.written) << c.text;
}

}  // namespace
