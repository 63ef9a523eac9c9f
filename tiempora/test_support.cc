#include "tiempora/test_support.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/headless.h"
#include "tiempora/viewer.h"

namespace {
HandOffs run_typed(Exec exec, int* status) {
  HandOffs handoffs;
  int result = -1;
  {
    FakeExec fake(exec);
    try {
      result = tiempora_main();
    } catch (const KeysExhausted&) {
    } catch (const MenuProgramStarted&) {
      handoffs.replaced = true;
    }
    for (const ExecCall& call : fake.calls)
      handoffs.vectors.push_back(call.path == "ardel.exe" ? call.args : MenuArgs{"wrong path " + call.path});
  }
  if (status) *status = result;
  return handoffs;
}
}  // namespace

HandOffs run_viewer(const std::string& keys, Exec exec, int* status) {
  headless_start();
  headless_type(keys);
  return run_typed(exec, status);
}

HandOffs run_viewer_extended(const std::string& before, int scan, const std::string& after, Exec exec) {
  headless_start();
  headless_type(before);
  headless_type_extended(scan);
  headless_type(after);
  return run_typed(exec, nullptr);
}

ScreenGrid current_grid() { return grid_from_cells(screen_cells(), screen_rows()); }

int as_user_not_root(int (*body)(), std::string& why_not) {
  constexpr uid_t UNPRIVILEGED = 65534;  // "nobody" on Debian
  constexpr int CANNOT_SWITCH = 255;
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    why_not = "fork failed";
    return -1;
  }
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(UNPRIVILEGED) != 0 || setuid(UNPRIVILEGED) != 0))
      _exit(CANNOT_SWITCH);
    _exit(body());
  }
  int status;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) return 128 + WTERMSIG(status);
  if (WEXITSTATUS(status) == CANNOT_SWITCH) {
    why_not = "running as root, and the test cannot switch to an unprivileged user";
    return -1;
  }
  return WEXITSTATUS(status);
}
