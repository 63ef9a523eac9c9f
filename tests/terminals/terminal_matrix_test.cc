// The programs' main paths on every terminal type, locale and size a user may
// have, started below a shell's output: each screen on the way and the screen
// left when ardel.exe starts, or when the package's menu quits.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <tuple>

#include "console/console.h"
#include "tests/harness/screen_assert.h"
#include "tests/terminals/terminal_paths.h"

namespace {
using Terminal = std::tuple<const char*, const char*, const char*, int>;  // TERM, COLORTERM, LANG, rows

// Terminals with a terminfo entry, the monochrome vt100 and vt220 and the
// direct-colour xterm-direct among them, and one without an entry, named
// like an xterm.
const char* const TERMS[] = {"xterm-256color", "xterm", "screen-256color", "tmux-256color",
                             "linux",          "vt100", "vt220",           "xterm-direct"};
const char* const UNKNOWN_XTERM = "xterm-kitty";
const char* const LANGS[] = {"C.UTF-8", "C"};
const int ROWS[] = {24, 25, 40};

std::string case_name(const testing::TestParamInfo<Terminal>& info) {
  auto [term, colorterm, lang, rows] = info.param;
  return case_name_of(std::string(term) + (*colorterm ? std::string("_") + colorterm : "") + "_" + lang + "_" +
                      std::to_string(rows));
}

SessionOptions on_terminal(SessionOptions options, const Terminal& terminal, const std::string& command) {
  const char* colorterm;
  std::tie(options.term, colorterm, options.lang, options.rows) = terminal;
  if (*colorterm) options.env.push_back(std::string("COLORTERM=") + colorterm);
  options.screen_before = shell_screen_before(command);
  return options;
}

// Every cell where the program wrote a full block shows no gap in any font:
// its background is its own colour (the viewer's shadow: black on black); a
// bright one's is bright, or its dark form where backgrounds cannot be
// bright. (Without colours a block is a blank in the other video, which the
// expected screen has.)
::testing::AssertionResult blocks_solid(const ScreenGrid& shown, const ScreenGrid& expected) {
  for (int row = 1; row <= std::min(shown.rows, expected.rows); ++row) {
    for (int column = 1; column <= SCREEN_COLS; ++column) {
      if (expected.at(column, row).glyph != U'\u2588') continue;
      const GridCell& cell = shown.at(column, row);
      int colour = expected.at(column, row).attribute & 15, background = cell.attribute >> 4;
      bool plain_background = !(cell.unmapped & (BACKGROUND_DEFAULT | BACKGROUND_OTHER));
      bool solid = colour < 8 ? plain_background && background == colour
                              : (cell.unmapped & BACKGROUND_OTHER) || (plain_background && background == (colour & 7));
      if (!solid)
        return ::testing::AssertionFailure() << "the block at (" << column << "," << row << ") has a background of its own";
    }
  }
  return ::testing::AssertionSuccess();
}

void walk(const TerminalPath& path, const Terminal& terminal) {
  const std::string term = std::get<0>(terminal);
  ScopedSession s(on_terminal(path.options, terminal, path.command));
  for (size_t i = 0; i + 1 < path.steps.size(); ++i) {
    type_bytes(s, path.steps[i].keys);
    ASSERT_TRUE(screen_shown(s, as_shown_on(term, path.steps[i].screen))) << "step " << i + 1;
    if (!without_colours(term)) {
      EXPECT_TRUE(blocks_solid(current_screen(s), path.steps[i].screen));
    }
  }
  type_bytes(s, path.steps.back().keys);
  EXPECT_EQ(menu_program_args(s), path.menu_args);
  EXPECT_TRUE(screen_shown(s, as_shown_on(term, path.steps.back().screen))) << "the screen left at the hand-off";
  EXPECT_TRUE(modes_restored(s));
}

class EveryTerminal : public testing::TestWithParam<Terminal> {};

TEST_P(EveryTerminal, ViewerLeavesItsLastScreenWhenTheMenuProgramStarts) { walk(viewer_path(std::get<3>(GetParam())), GetParam()); }

TEST_P(EveryTerminal, PagerLeavesItsLastPageWhenTheMenuProgramStarts) { walk(pager_path(std::get<3>(GetParam())), GetParam()); }

TEST_P(EveryTerminal, MenuStartsBothProgramsAndQuitsOnAClearedScreen) { walk(menu_path(std::get<3>(GetParam())), GetParam()); }

INSTANTIATE_TEST_SUITE_P(Terminals, EveryTerminal,
                         testing::Combine(testing::ValuesIn(TERMS), testing::Values(""), testing::ValuesIn(LANGS),
                                          testing::ValuesIn(ROWS)),
                         case_name);
// A terminal that says it takes 24-bit colour, and the built-in description,
// which keeps palette colours whatever COLORTERM says.
INSTANTIATE_TEST_SUITE_P(TrueColour, EveryTerminal,
                         testing::Combine(testing::Values("xterm-256color", UNKNOWN_XTERM), testing::Values("truecolor"),
                                          testing::ValuesIn(LANGS), testing::ValuesIn(ROWS)),
                         case_name);
INSTANTIATE_TEST_SUITE_P(Unknown, EveryTerminal,
                         testing::Combine(testing::Values(UNKNOWN_XTERM), testing::Values(""), testing::ValuesIn(LANGS),
                                          testing::ValuesIn(ROWS)),
                         case_name);

// TERM=dumb can place no cursor: the programs say so on one line below the
// shell's output, which stays, and do not hand off.
class DumbTerminal : public testing::TestWithParam<Terminal> {};

// The screen's rows as text without trailing blanks, up to the last one
// written.
std::vector<std::string> written_rows(const ScreenGrid& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= screen.rows; ++row) rows.push_back(row_text(screen, row));
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// The shell's lines stay, then come `first_lines` and one line naming the TERM.
void expect_reason(const TerminalPath& path, const Terminal& terminal, const std::vector<std::string>& first_lines, int status) {
  ScopedSession s(on_terminal(path.options, terminal, path.command));
  int ended = await_exit(s);
  EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == status) << "wait status " << ended;
  EXPECT_EQ(menu_program_args(s), std::vector<std::string>{}) << "no hand-off";
  ScreenGrid screen = current_screen(s);
  std::vector<std::string> expected = shell_lines(path.command);
  expected.insert(expected.end(), first_lines.begin(), first_lines.end());
  std::vector<std::string> rows = written_rows(screen);
  ASSERT_EQ(rows.size(), expected.size() + 1) << grid_text(screen);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "row " << i + 1;
  EXPECT_NE(rows.back().find("dumb"), std::string::npos) << "the reason names the TERM: " << rows.back();
  EXPECT_TRUE(modes_restored(s));
}

TEST_P(DumbTerminal, ViewerSaysWhyAndEnds) { expect_reason(viewer_path(std::get<3>(GetParam())), GetParam(), {}, 1); }

TEST_P(DumbTerminal, MenuSaysWhyAndEnds) { expect_reason(menu_path(std::get<3>(GetParam())), GetParam(), {}, 1); }

TEST_P(DumbTerminal, PagerCannotLocateTheScreenAndSaysWhy) {
  expect_reason(pager_path(std::get<3>(GetParam())), GetParam(), {"Can't locate screen RAM."}, 1);
}

INSTANTIATE_TEST_SUITE_P(Terminals, DumbTerminal,
                         testing::Combine(testing::Values("dumb"), testing::Values(""), testing::ValuesIn(LANGS),
                                          testing::ValuesIn(ROWS)),
                         case_name);
}  // namespace
