// GoogleTest assertions over sessions, so a failure prints the harness's
// report once and readably:
//   EXPECT_TRUE(screen_shown(session, expected));
//   EXPECT_TRUE(modes_restored(session));
#pragma once

#include <gtest/gtest.h>

#include "tests/harness/session.h"

inline ::testing::AssertionResult screen_shown(Session* session, const ScreenGrid& expected) {
  std::string differences = await_screen(session, expected);
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen differs from the expected one\n" << differences;
}

inline ::testing::AssertionResult modes_restored(Session* session) {
  std::string differences = terminal_modes_difference(session);
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the terminal was not left as it was found\n" << differences;
}
