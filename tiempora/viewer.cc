#include "tiempora/viewer.h"

#include <cstdio>

#include "console/console.h"
#include "handoff/handoff.h"
#include "tiempora/intro.h"

int tiempora_main() {
  if (!console_start()) {
    std::fputs("tiempora: needs a terminal: standard input and output must both be one\n", stderr);
    return 1;
  }
  preview_verb_forms();
  hand_off_at_end(MenuVector::plain, "tiempora");
  return 0;
}
