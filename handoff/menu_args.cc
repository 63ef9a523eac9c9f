// What every form of the hand-off shares: the argument vectors and the
// message for a menu program that could not be started.
#include <cstdio>
#include <cstring>

#include "handoff/handoff.h"

void fill_menu_args(MenuVector vector, const char* args[HANDOFF_ARGS]) {
  args[0] = MENU_PROGRAM;
  args[1] = MENU_PROGRAM;
  args[2] = vector == MenuVector::section ? "two" : nullptr;
  args[3] = nullptr;
}

void describe_failed_hand_off(char* out, size_t size, const char* program, int error) {
  std::snprintf(out, size, "%s: can't start the menu program %s: %s", program, MENU_PROGRAM, std::strerror(error));
}
