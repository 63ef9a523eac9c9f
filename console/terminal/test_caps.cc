/*
 * Builds a TerminalCaps by hand, so that tests do not depend on an installed terminfo entry.
 */
#include "console/terminal/test_caps.h"

#include <string>

TerminalCaps xterm_like_caps() {
  TerminalCaps caps;
  // %i makes both parameters one-based: row 0, column 0 becomes ESC [1;1H.
  caps.cup = "\x1b[%i%p1%d;%p2%dH";
  caps.home = "\x1b[H";
  caps.cr = "\r";
  caps.cud1 = "\n";
  caps.cuu1 = "\x1b[A";
  caps.cuf1 = "\x1b[C";
  caps.cub1 = "\b";
  caps.cud.format = "\x1b[%p1%dB";
  caps.cuu.format = "\x1b[%p1%dA";
  caps.cuf.format = "\x1b[%p1%dC";
  caps.cub.format = "\x1b[%p1%dD";
  caps.hpa.format = "\x1b[%i%p1%dG";
  caps.vpa.format = "\x1b[%i%p1%dd";
  caps.el = "\x1b[K";
  caps.ed = "\x1b[J";
  caps.il.format = "\x1b[%p1%dL";
  caps.dl.format = "\x1b[%p1%dM";
  caps.clear = "\x1b[H\x1b[2J";
  caps.sgr0 = "\x1b[m";
  caps.bold = "\x1b[1m";
  caps.rev = "\x1b[7m";
  caps.smacs = "\x1b(0";
  caps.rmacs = "\x1b(B";
  // Colours 0 to 7 give 30 to 37; the bright ones start at 82 + 8 = 90 and end at 97.
  for (int i = 0; i < 16; ++i) caps.setaf[i] = "\x1b[" + std::to_string(i < 8 ? 30 + i : 82 + i) + "m";
  // Backgrounds likewise: 40 to 47, then 92 + 8 = 100 up to 107.
  for (int i = 0; i < 16; ++i) caps.setab[i] = "\x1b[" + std::to_string(i < 8 ? 40 + i : 92 + i) + "m";
  caps.colours = ColourMode::sixteen;
  caps.bce = caps.am = caps.xenl = true;
  return caps;
}
