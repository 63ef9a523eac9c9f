// Both programs' paths as xterm.js (the terminal of VS Code and of web
// terminals) shows them: the program runs in the harness's terminal, and at
// every step all it has written so far is decoded again by a headless
// xterm.js and compared cell for cell with the expected screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/screen_assert.h"
#include "tests/terminals/terminal_paths.h"
#include "tests/terminals/xterm_js.h"

namespace {
using Case = std::tuple<const char*, const char*, int>;  // path, LANG, rows

std::string case_name(const testing::TestParamInfo<Case>& info) {
  auto [which, lang, rows] = info.param;
  return case_name_of(std::string(which) + "_" + lang + "_" + std::to_string(rows));
}

class InXtermJs : public testing::TestWithParam<Case> {};

TEST_P(InXtermJs, EachScreenAndTheOneLeftAtTheHandOff) {
  auto [which, lang, rows] = GetParam();
  TerminalPath path = terminal_path(which, rows);
  path.options.lang = lang;
  path.options.rows = rows;
  path.options.screen_before = shell_screen_before(path.command);
  ScopedSession s(path.options);
  for (size_t i = 0; i < path.steps.size(); ++i) {
    type_bytes(s, path.steps[i].keys);
    if (i + 1 == path.steps.size()) {
      ASSERT_EQ(menu_program_args(s), path.menu_args);
    }
    ASSERT_TRUE(screen_shown(s, path.steps[i].screen)) << "libvterm, step " << i + 1;
    EXPECT_TRUE(xterm_js_shows(s, path.steps[i].screen)) << "step " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, InXtermJs,
                         testing::Combine(testing::Values("viewer", "pager", "menu"), testing::Values("C.UTF-8", "C"),
                                          testing::Values(24, 25, 40)),
                         case_name);
}  // namespace
