#include "handoff/windows_command_line.h"

void append_argument(std::u16string& line, const std::u16string& argument) {
  if (!line.empty()) line += u' ';
  if (!argument.empty() && argument.find_first_of(u" \t\n\v\"") == std::u16string::npos) {
    line += argument;
    return;
  }
  // Inside quotes, backslashes are literal except before a quote (or the
  // closing one), where each must be doubled.
  line += u'"';
  size_t backslashes = 0;
  for (char16_t ch : argument) {
    if (ch == u'\\') {
      ++backslashes;
      continue;
    }
    line.append(ch == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
    backslashes = 0;
    line += ch;
  }
  line.append(backslashes * 2, u'\\');
  line += u'"';
}
