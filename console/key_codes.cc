#include "console/key_codes.h"

#include <cstring>

namespace {
// Alt with a letter: the scan code of the letter's key, by keyboard row.
constexpr const char* ALT_ROWS[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr int ALT_ROW_SCANS[] = {16, 30, 44};
}  // namespace

int alt_key_scan(uint8_t ch) {
  if (ch >= '1' && ch <= '9') return 120 + (ch - '1');
  if (ch == '0') return 129;
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<uint8_t>(ch - 'A' + 'a');
  for (int row = 0; row < 3; ++row) {
    const char* at = std::strchr(ALT_ROWS[row], ch);
    if (ch && at) return ALT_ROW_SCANS[row] + static_cast<int>(at - ALT_ROWS[row]);
  }
  return 0;
}
