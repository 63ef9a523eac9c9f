/*
 * Lists the control bytes in a program's output that are neither line movement, tab, backspace nor
 * the start of an escape sequence, with value and offset.
 */
#include <string>

#include "tests/harness/session.h"

std::string stray_control_codes(const std::string& output, bool bells_allowed) {
  std::string found;
  for (size_t i = 0; i < output.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(output[i]);
    unsigned char next = i + 1 < output.size() ? static_cast<unsigned char>(output[i + 1]) : 0;
    bool c0 = byte < 0x20 && byte != 0x1B && byte != '\r' && byte != '\n' && byte != '\b' && byte != '\t' &&
              !(byte == '\a' && bells_allowed);
    // In UTF-8, U+0080 to U+009F are C2 80 to C2 9F; the offset reported is that of C2.
    bool c1 = byte == 0xC2 && next >= 0x80 && next <= 0x9F;
    if (c0 || byte == 0x7F || c1) found += "byte " + std::to_string(byte) + " at " + std::to_string(i) + "\n";
  }
  return found;
}
