#include "console/cp437.h"

namespace {
// Codes 0 to 31. Code 0 shows as a blank on a PC screen.
constexpr char32_t kLow[] = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
// Codes 128 to 255; 255 is a no-break space.
constexpr char32_t kHigh[] =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(sizeof(kLow) / sizeof(kLow[0]) == 32 + 1);
static_assert(sizeof(kHigh) / sizeof(kHigh[0]) == 128 + 1);
}  // namespace

char32_t cp437_to_unicode(uint8_t code) {
  if (code < 32) return kLow[code];
  if (code == 127) return U'⌂';
  if (code < 128) return code;
  return kHigh[code - 128];
}

int unicode_to_cp437(char32_t ch) {
  if (ch >= 32 && ch < 127) return static_cast<int>(ch);
  for (int code = 1; code < 256; ++code)
    if (code != 32 && cp437_to_unicode(static_cast<uint8_t>(code)) == ch) return code;
  return -1;
}
