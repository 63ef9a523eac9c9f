// The menu program both programs hand back to: the two argument vectors it is
// started with, and a stand-in for the exec call for tests that run a
// program's logic in the test process. Its screen is in package_menu.h.
#pragma once

#include <string>
#include <vector>

using MenuArgs = std::vector<std::string>;

// Back to the menu's second section, and back to its start.
inline const MenuArgs SECTION_ARGS = {"ardel.exe", "ardel.exe", "two"};
inline const MenuArgs PLAIN_ARGS = {"ardel.exe", "ardel.exe"};

struct ExecCall {
  std::string path;
  MenuArgs args;
};

// What a replacing exec throws: the program ended there, in the menu program.
struct MenuProgramStarted {};

enum class Exec { replaces, fails };

// While it lives, every exec of the hand-off is recorded in `calls`; then it
// replaces the program (throws MenuProgramStarted) or fails with ENOENT, as
// `how` says. Its end puts the real exec back.
struct FakeExec {
  explicit FakeExec(Exec how);
  ~FakeExec();
  FakeExec(const FakeExec&) = delete;
  FakeExec& operator=(const FakeExec&) = delete;

  Exec how;
  std::vector<ExecCall> calls;
};
