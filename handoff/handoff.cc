#include "handoff/handoff.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "console/console.h"

namespace fs = std::filesystem;

namespace {
ExecFunction exec_function = nullptr;

// The exec the hand-off makes: the system's, or the one a test stands in.
int run_exec(const char* path, char* const args[]) {
  return exec_function ? exec_function(path, args) : execv(path, args);
}
}  // namespace

int replace_program(const char* program, const char* const args[]) {
  bool had_console = console_active();
  console_suspend();
  std::fflush(nullptr);
  // A path without a slash is taken from the current directory by execv.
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

bool enter_program_folder(const char* argv0) {
  // The kernel's name of the running file, links resolved; failing that (no
  // /proc), the folder of the path the program was started by.
  std::error_code error;
  fs::path file = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    if (!argv0 || !std::strchr(argv0, '/')) return false;
    file = argv0;
  }
  return chdir(file.parent_path().c_str()) == 0;
}

void hand_off_at_end(MenuVector vector, const char* program) {
  int error = hand_off(vector);
  console_end();
  char message[160];
  describe_failed_hand_off(message, sizeof message, program, error);
  std::fprintf(stderr, "%s\n", message);
}

void set_exec_function(ExecFunction exec) { exec_function = exec; }
