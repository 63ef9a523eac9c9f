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

TEST(Handoff, VectorsAreTheMenusTwoForms) {
  const char* args[HANDOFF_ARGS];
  fill_menu_args(MenuVector::section, args);
  EXPECT_STREQ(args[0], "ardel.exe");
  EXPECT_STREQ(args[1], "ardel.exe");
  EXPECT_STREQ(args[2], "two");
  EXPECT_EQ(args[3], nullptr);
  fill_menu_args(MenuVector::plain, args);
  EXPECT_STREQ(args[1], "ardel.exe");
  EXPECT_EQ(args[2], nullptr);
  EXPECT_EQ(args[3], nullptr);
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
  EXPECT_TRUE(console_active());
  EXPECT_EQ(headless_row(1).substr(0, 4), "kept");
}

TEST(Handoff, RealExecOfAMissingMenuProgramFails) {
  char dir[] = "/tmp/handoff_testXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string old = std::getenv("PWD") ? std::getenv("PWD") : "/";
  ASSERT_EQ(chdir(dir), 0);
  EXPECT_EQ(hand_off(MenuVector::plain), ENOENT);
  ASSERT_EQ(chdir(old.c_str()), 0);
  rmdir(dir);
}

}  // namespace
