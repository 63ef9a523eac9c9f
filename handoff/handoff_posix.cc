// The hand-off's platform part on POSIX systems: execv replaces the program.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "handoff/handoff.h"
#include "handoff/system_exec.h"

namespace fs = std::filesystem;

// A path without a slash is taken from the current directory by execv.
int system_exec(const char* path, char* const args[]) { return execv(path, args); }

void print_error_line(const char* text) { std::fprintf(stderr, "%s\n", text); }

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
