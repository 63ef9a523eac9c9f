// SIGTERM, SIGHUP and SIGINT sent at random moments in each phase of both
// programs, some while a screen is being redrawn: the program must restore
// the terminal and die by that same signal, without handing off and without
// leaving any process behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <thread>

#include "tests/faults/fault_session.h"
#include "tests/faults/hostile.h"
#include "tests/harness/screen_assert.h"

namespace {
constexpr int RUNS_PER_CASE = 4;
constexpr int MAX_DELAY_US = 20000;
constexpr int MAX_REDRAW_DELAY_US = 1000;  // soon enough to land while a key is redrawing

struct Phase {
  const char* name;
  bool viewer;
  const char* keys;  // typed from the start to reach the phase
  int marker_row;    // the phase is up once this row shows the marker
  const char* marker;
  const char* during;  // typed just before the signal, so that it may land mid-redraw
};

const Phase PHASES[] = {
    {"first_introduction", true, "", 7, "There are fifteen tenses", "x"},
    {"second_introduction", true, "\r", 6, "The last eight tenses", ""},
    {"menu", true, "\r\r", 22, "or press ESCAPE", "b"},
    {"form_screen", true, "\r\rb", 6, "The IMPERFECT INDICATIVE", "\r"},
    {"paging", false, "", 25, "... Press Any Key for More", " "},
};

struct Signal {
  const char* name;
  int number;
};
const Signal SIGNALS[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};

void PrintTo(const Phase& phase, std::ostream* out) { *out << phase.name; }
void PrintTo(const Signal& signal, std::ostream* out) { *out << signal.name; }

SessionOptions options_for(const Phase& phase) {
  return phase.viewer ? viewer_session(EMPTY_DATA) : pager_session(numbered_lines(24 * 20));
}

using Case = std::tuple<Phase, Signal>;

class SignalAtRandomMoment : public ::testing::TestWithParam<Case> {};

TEST_P(SignalAtRandomMoment, RestoresTheTerminalAndDiesByTheSignal) {
  const auto& [phase, signal] = GetParam();
  std::mt19937 random(static_cast<uint32_t>(phase.marker_row * 31 + signal.number));
  for (int run = 0; run < RUNS_PER_CASE; ++run) {
    bool while_redrawing = run % 2;
    int delay_us = static_cast<int>(random() % (while_redrawing ? MAX_REDRAW_DELAY_US : MAX_DELAY_US));
    SCOPED_TRACE("run " + std::to_string(run) + ", " + std::to_string(delay_us) + " µs after the phase began" +
                 (while_redrawing ? " and a key was typed" : ""));
    ScopedSession session(options_for(phase));
    if (*phase.keys) {  // typed once the viewer reads keys
      ASSERT_TRUE(await_screen_where(session, shows(PHASES[0].marker_row, PHASES[0].marker)));
      type_bytes(session, phase.keys);
    }
    ASSERT_TRUE(await_screen_where(session, shows(phase.marker_row, phase.marker)));
    if (while_redrawing) type_bytes(session, phase.during);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
    signal_program(session, signal.number);

    int status = await_exit(session);
    ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status;
    EXPECT_EQ(WTERMSIG(status), signal.number);
    EXPECT_TRUE(modes_restored(session));
    EXPECT_EQ(menu_program_args(session), std::vector<std::string>{});
    EXPECT_EQ(processes_in(session_dir(session)), std::vector<pid_t>{});
  }
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Phases, SignalAtRandomMoment,
                         ::testing::Combine(::testing::ValuesIn(PHASES), ::testing::ValuesIn(SIGNALS)), case_name);
}  // namespace
