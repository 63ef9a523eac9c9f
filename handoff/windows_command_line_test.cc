/*
 * Joins each case's arguments with append_argument, compares the line with the exact expected
 * text, then splits it with a small parser written apart from the quoting code and expects the
 * same arguments back.
 */
#include "handoff/windows_command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Splits a command line as the C runtime on Windows does (its documented
// rules), to show that every vector comes back as it went in.
std::vector<std::u16string> parsed(const std::u16string& line) {
  std::vector<std::u16string> args;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
    // Blanks at the end of the line would otherwise add an empty argument.
    if (i == line.size()) break;
    std::u16string arg;
    bool quoted = false;
    for (; i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t')); ++i) {
      size_t backslashes = 0;
      while (i < line.size() && line[i] == u'\\') ++backslashes, ++i;
      // Before a quote, backslashes count in pairs: the three in "a\\\"b" give one backslash, and
      // the odd one left makes the quote literal.
      if (i < line.size() && line[i] == u'"') {
        arg.append(backslashes / 2, u'\\');
        if (backslashes % 2)
          arg += u'"';
        else
          quoted = !quoted;
      } else {
        arg.append(backslashes, u'\\');
        // The backslash loop may have reached the end, where line[i] would add a null character.
        if (i == line.size()) break;
        if (!quoted && (line[i] == u' ' || line[i] == u'\t')) break;
        arg += line[i];
      }
    }
    // Pushed even when empty, so "" comes back as an argument.
    args.push_back(arg);
  }
  return args;
}

TEST(WindowsCommandLine, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::vector<std::u16string> args;
    std::u16string line;
  };
  const Case cases[] = {
      {{u"ardel.exe", u"ardel.exe", u"two"}, u"ardel.exe ardel.exe two"},
      {{u"ardel.exe", u"ardel.exe"}, u"ardel.exe ardel.exe"},
      {{u"pager.exe", u"my notes.txt"}, u"pager.exe \"my notes.txt\""},
      {{u"pager.exe", u""}, u"pager.exe \"\""},
      {{u"pager.exe", u"C:\\texts\\"}, u"pager.exe C:\\texts\\"},
      {{u"pager.exe", u"C:\\my texts\\"}, u"pager.exe \"C:\\my texts\\\\\""},
      {{u"pager.exe", u"say \"hi\""}, u"pager.exe \"say \\\"hi\\\"\""},
      {{u"pager.exe", u"a\\\"b"}, u"pager.exe \"a\\\\\\\"b\""},
      {{u"pager.exe", u"\u65e5\u672c.txt"}, u"pager.exe \u65e5\u672c.txt"},
  };
  for (const Case& c : cases) {
    std::u16string line;
    for (const std::u16string& arg : c.args) append_argument(line, arg);
    // Parsing back alone would also accept needless quotes.
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(parsed(line), c.args);
  }
}
}  // namespace
