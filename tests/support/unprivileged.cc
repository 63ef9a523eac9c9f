/*
 * Forks, drops root in the child if needed, runs the body there and turns the child's exit into a
 * return value.
 */
#include "tests/support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int as_user_not_root(int (*body)(), std::string& why_not) {
  constexpr uid_t UNPRIVILEGED = 65534;  // "nobody" on Debian
  constexpr int CANNOT_SWITCH = 255;
  // Otherwise the child would inherit buffered output and could print it a second time.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    why_not = "fork failed";
    return -1;
  }
  if (child == 0) {
    // Groups go first: after setuid the child may no longer change them.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(UNPRIVILEGED) != 0 || setuid(UNPRIVILEGED) != 0))
      _exit(CANNOT_SWITCH);
    // _exit skips the exit handlers inherited from the test program.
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
