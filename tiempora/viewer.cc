/*
 * The console must start before preview_verb_forms runs; a failed start prints its reason and
 * skips the hand-off.
 */
#include "tiempora/viewer.h"

#include <cstdio>

#include "console/console.h"
#include "handoff/handoff.h"
#include "tiempora/intro.h"

int tiempora_main() {
  if (!console_start()) {
    std::fprintf(stderr, "tiempora: %s\n", console_start_failure());
    return 1;
  }
  preview_verb_forms();
  hand_off_at_end(MenuVector::plain, "tiempora");
  return 0;
}
