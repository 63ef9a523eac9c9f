#include "handoff/handoff.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/console.h"

namespace {
ExecFunction exec_function = nullptr;

int run_exec(const char* path, char* const args[]) {
  return exec_function ? exec_function(path, args) : execv(path, args);
}
}  // namespace

void fill_menu_args(MenuVector vector, const char* args[HANDOFF_ARGS]) {
  args[0] = MENU_PROGRAM;
  args[1] = MENU_PROGRAM;
  args[2] = vector == MenuVector::section ? "two" : nullptr;
  args[3] = nullptr;
}

int hand_off(MenuVector vector) {
  const char* args[HANDOFF_ARGS];
  fill_menu_args(vector, args);
  bool had_console = console_active();
  console_suspend();
  std::fflush(nullptr);
  // A path without a slash is taken from the current directory by execv.
  run_exec(MENU_PROGRAM, const_cast<char* const*>(args));
  int error = errno;
  if (had_console) console_resume();
  return error;
}

void hand_off_at_end(MenuVector vector, const char* program) {
  int error = hand_off(vector);
  console_end();
  std::fprintf(stderr, "%s: can't start the menu program %s: %s\n", program, MENU_PROGRAM,
               std::strerror(error));
}

void set_exec_function(ExecFunction exec) { exec_function = exec; }
