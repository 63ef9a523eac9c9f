// The hand-off's shared part: the exec a test may stand in for, and the
// terminal handed back around it. system_exec is the platform's.
#include "handoff/handoff.h"

#include <cerrno>
#include <cstdio>

#include "console/console.h"
#include "handoff/system_exec.h"

namespace {
ExecFunction exec_function = nullptr;

// The exec the hand-off makes: the system's, or the one a test stands in.
int run_exec(const char* path, char* const args[]) {
  return exec_function ? exec_function(path, args) : system_exec(path, args);
}
}  // namespace

int replace_program(const char* program, const char* const args[]) {
  bool had_console = console_active();
  console_suspend();
  std::fflush(nullptr);
  run_exec(program, const_cast<char* const*>(args));
  int error = errno;
  if (had_console) console_resume();
  return error;
}

int hand_off(MenuVector vector) {
  const char* args[HANDOFF_ARGS];
  fill_menu_args(vector, args);
  return replace_program(MENU_PROGRAM, args);
}

void hand_off_at_end(MenuVector vector, const char* program) {
  int error = hand_off(vector);
  console_end();
  char message[160];
  describe_failed_hand_off(message, sizeof message, program, error);
  print_error_line(message);
}

void set_exec_function(ExecFunction exec) { exec_function = exec; }
