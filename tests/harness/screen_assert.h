// GoogleTest assertions over sessions, so a failure prints the harness's
// report once and readably:
//   EXPECT_TRUE(screen_shown(session, expected));
//   EXPECT_TRUE(modes_restored(session));
//   EXPECT_TRUE(exited_with(await_exit(session), 0));
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/harness/session.h"

inline ::testing::AssertionResult screen_shown(Session* session, const ScreenGrid& expected) {
  std::string differences = await_screen(session, expected);
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen differs from the expected one\n" << differences;
}

// Keys typed, then the whole screen that must show.
struct PathStep {
  std::string keys;
  ScreenGrid screen;
};

// Each step's keys typed and its screen awaited in turn; the first screen
// that does not show ends the walk.
inline ::testing::AssertionResult walked(Session* session, const std::vector<PathStep>& steps) {
  for (const PathStep& step : steps) {
    type_bytes(session, step.keys);
    ::testing::AssertionResult shown = screen_shown(session, step.screen);
    if (!shown)
      return ::testing::AssertionFailure() << "after " << ::testing::PrintToString(step.keys) << ": " << shown.message();
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult modes_restored(Session* session) {
  std::string differences = terminal_modes_difference(session);
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the terminal was not left as it was found\n" << differences;
}

// How a program ended, from its wait status.
inline ::testing::AssertionResult exited_with(int status, int code) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == code) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "wait status " << status << ", not exit status " << code;
}

inline ::testing::AssertionResult died_by(int status, int signal_number) {
  if (WIFSIGNALED(status) && WTERMSIG(status) == signal_number) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "wait status " << status << ", not killed by signal " << signal_number;
}
