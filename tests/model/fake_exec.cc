// The stand-in for the hand-off's exec call, apart from the menu's screens so
// that a test of screens alone links no hand-off.
#include "tests/model/menu_program.h"

#include <cerrno>
#include <cstdlib>

#include "handoff/handoff.h"

namespace {
FakeExec* installed = nullptr;

// The exec the installed FakeExec stands in: records the call, then fails or "replaces" the program.
int fake_exec(const char* path, char* const args[]) {
  if (!installed) std::abort();
  ExecCall call{path, {}};
  for (int i = 0; args[i]; ++i) call.args.push_back(args[i]);
  installed->calls.push_back(call);
  if (installed->how == Exec::replaces) throw MenuProgramStarted{};
  errno = ENOENT;
  return -1;
}
}  // namespace

FakeExec::FakeExec(Exec how_) : how(how_) {
  installed = this;
  set_exec_function(fake_exec);
}

FakeExec::~FakeExec() {
  set_exec_function(nullptr);
  installed = nullptr;
}
