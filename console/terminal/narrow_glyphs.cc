#include "console/terminal/narrow_glyphs.h"

namespace {
// Stand-ins for codes 0 to 31.
constexpr char LOW[] = " @@*****#*#?+??*><|!??_|^?><+-^?";
// Stand-ins for codes 128 to 255, sixteen a line (split where two question
// marks would start a trigraph); the box and block glyphs (176 to 223) get
// theirs from their line-drawing letter.
constexpr char HIGH[] =
    "????????????????"
    "????????????????"
    "?????????" "--" "??" "!<>"
    "                "
    "                "
    "                "
    "????????????????"
    "=+><()/~*..???# ";
// The line-drawing letters of codes 176 to 223: a shade, j k l m corners,
// t u v w tees, q x lines, n crossing; double lines become single ones. The
// full block and the half blocks have none.
constexpr char BOXES[] =
    "aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl     ";
// Symbols the line-drawing set has as well: a diamond, bullets, arrows, the
// pound sign, pi, plus-minus, greater and less or equal, degree.
constexpr struct {
  uint8_t code;
  char letter;
} SYMBOLS[] = {{4, '`'},   {7, '~'},   {24, '-'},  {25, '.'},  {26, '+'},  {27, ','},  {156, '}'},
               {227, '{'}, {241, 'g'}, {242, 'z'}, {243, 'y'}, {248, 'f'}, {249, '~'}, {250, '~'}};
static_assert(sizeof(LOW) == 32 + 1);
static_assert(sizeof(HIGH) == 128 + 1);
static_assert(sizeof(BOXES) == 48 + 1);
constexpr int FIRST_BOX = 176, LAST_BOX = 223;

// Printable ASCII for a box glyph where the terminal has no line-drawing set.
char box_stand_in(uint8_t code, char letter) {
  switch (letter) {
    case 'q': return '-';
    case 'x': return '|';
    case 'a': return ':';
    case ' ': return code == FULL_BLOCK ? ' ' : '#';
    default: return '+';
  }
}
}  // namespace

NarrowGlyph narrow_glyph(uint8_t code) {
  if (code >= 32 && code < 127) return {static_cast<char>(code), 0};
  char letter = 0;
  for (const auto& symbol : SYMBOLS)
    if (symbol.code == code) letter = symbol.letter;
  if (code < 32) return {LOW[code], letter};
  if (code == 127) return {'^', 0};
  if (code >= FIRST_BOX && code <= LAST_BOX) {
    char box = BOXES[code - FIRST_BOX];
    return {box_stand_in(code, box), box == ' ' ? '\0' : box};
  }
  return {HIGH[code - 128], letter};
}
