#include "handoff/handoff.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "console/console.h"

namespace {
ExecFunction exec_function = nullptr;

// The exec the hand-off makes: the system's, or the one a test stands in.
int run_exec(const char* path, char* const args[]) {
  return exec_function ? exec_function(path, args) : execv(path, args);
}
}  // namespace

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
  char message[160];
  describe_failed_hand_off(message, sizeof message, program, error);
  std::fprintf(stderr, "%s\n", message);
}

void set_exec_function(ExecFunction exec) { exec_function = exec; }
