/*
 * Checks the argument vectors handed to the menu program and what a failed hand-off leaves behind.
 * Failure is tried twice, with a fake exec that records its calls and with the system's own.
 */
#include "handoff/handoff.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "tests/model/menu_program.h"

namespace {

// Each vector up to its null entry, and every entry after it null too.
MenuArgs filled(MenuVector vector) {
  const char* args[HANDOFF_ARGS];
  fill_menu_args(vector, args);
  MenuArgs texts;
  int i = 0;
  for (; i < HANDOFF_ARGS && args[i]; ++i) texts.push_back(args[i]);
  // A stray entry after the first null becomes an extra text, so the comparison with the expected
  // vector fails and shows it.
  for (; i < HANDOFF_ARGS; ++i)
    if (args[i]) texts.push_back("after the end: " + std::string(args[i]));
  return texts;
}

TEST(Handoff, VectorsAreTheMenusTwoForms) {
  EXPECT_EQ(filled(MenuVector::section), SECTION_ARGS);
  EXPECT_EQ(filled(MenuVector::plain), PLAIN_ARGS);
}

TEST(Handoff, FailedExecReturnsItsErrorAndKeepsTheScreen) {
  headless_start();
  cprintf("kept");
  {
    FakeExec missing(Exec::fails);
    EXPECT_EQ(hand_off(MenuVector::section), ENOENT);
    ASSERT_EQ(missing.calls.size(), 1u);
    EXPECT_EQ(missing.calls[0].path, "ardel.exe");  // no directory part: never a search path
    EXPECT_EQ(missing.calls[0].args, SECTION_ARGS);
  }
  // The failed hand-off suspended the console first, so it must be active again with its text in
  // place.
  EXPECT_TRUE(console_active());
  EXPECT_EQ(headless_row(1).substr(0, 4), "kept");
}

TEST(Handoff, RealExecOfAMissingMenuProgramFails) {
  char dir[] = "/tmp/handoff_testXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string old = std::getenv("PWD") ? std::getenv("PWD") : "/";
  ASSERT_EQ(chdir(dir), 0);
  // The new folder is empty, so a name without a slash finds nothing there.
  EXPECT_EQ(hand_off(MenuVector::plain), ENOENT);
  ASSERT_EQ(chdir(old.c_str()), 0);
  rmdir(dir);
}

}  // namespace
