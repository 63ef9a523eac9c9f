// The PC's own colours where the terminal takes 24-bit colour, whatever its
// theme, and palette colours everywhere else: no terminal that cannot show
// 24-bit colour ever gets it.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/screen_assert.h"
#include "tests/terminals/terminal_paths.h"
#include "tests/terminals/xterm_js.h"

namespace {
constexpr int ROWS = 25;

struct ColourCase {
  const char* term;
  const char* colorterm;  // null: unset
  bool rgb;
};

// Both kinds of outcome are listed, so a terminal wrongly given RGB fails as surely as one wrongly
// denied it.
const ColourCase CASES[] = {
    {"xterm-256color", "truecolor", true}, {"xterm-256color", "24bit", true}, {"xterm-direct", nullptr, true},
    {"xterm-direct", "truecolor", true},   {"xterm-256color", nullptr, false}, {"xterm", "truecolor", false},
    {"xterm-16color", "truecolor", false}, {"vt100", "truecolor", false},
    {"xterm-kitty", "truecolor", false},  // the built-in description
};

bool sends_rgb(const std::string& output) {
  // 38 sets the foreground and 48 the background. RGB values may be separated by semicolons or
  // colons, so both spellings are searched for; a single match anywhere in the output is enough.
  return output.find("\x1b[38;2;") != std::string::npos || output.find("\x1b[48;2;") != std::string::npos ||
         output.find("38:2:") != std::string::npos || output.find("48:2:") != std::string::npos;
}

// The options are taken by value, so the caller's path keeps its own. A null colorterm adds no
// COLORTERM entry.
SessionOptions on(SessionOptions options, const ColourCase& c) {
  options.term = c.term;
  options.rows = ROWS;
  if (c.colorterm) options.env.push_back(std::string("COLORTERM=") + c.colorterm);
  return options;
}

std::string name_of(const ColourCase& c) { return std::string(c.term) + " COLORTERM=" + (c.colorterm ? c.colorterm : "unset"); }

// A cell's colours exactly as sent: the RGB values of the VGA palette.
::testing::AssertionResult rgb_at(Session* s, int column, int row, int foreground, int background) {
  TerminalCell cell = terminal_cell_shown(s, column, row);
  // The kind is compared as well as the value, because a palette colour with index 0 would
  // otherwise pass for RGB black, 0x000000.
  bool exact = cell.foreground.kind == TerminalColour::rgb && cell.foreground.index == foreground &&
               cell.background.kind == TerminalColour::rgb && cell.background.index == background;
  if (exact) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << column << "," << row << ") is not " << std::hex << foreground << " on "
                                       << background << ": kinds " << cell.foreground.kind << "/" << cell.background.kind
                                       << ", values " << cell.foreground.index << "/" << cell.background.index;
}

TEST(Colours, PagerTextIsThePcsYellowOnBlueWhereTheTerminalTakesRgb) {
  for (const ColourCase& c : CASES) {
    SCOPED_TRACE(name_of(c));
    TerminalPath path = pager_path(ROWS);
    ScopedSession s(on(path.options, c));
    // The output is examined only after the screen has appeared, so that the bytes that drew it
    // have arrived. A failure here ends the whole test, including the remaining cases.
    ASSERT_TRUE(screen_shown(s, as_shown_on(c.term, path.steps[0].screen)));
    EXPECT_EQ(sends_rgb(output_bytes(s)), c.rgb);
    // The exact values can only be checked where RGB was sent; for the other cases the screen and
    // the absence of RGB are the whole check.
    if (!c.rgb) continue;
    EXPECT_TRUE(rgb_at(s, 1, 1, 0xFFFF55, 0x0000AA)) << "a text cell";
    EXPECT_TRUE(rgb_at(s, 1, ROWS, 0xFFFF55, 0x0000AA)) << "the prompt";
  }
}

TEST(Colours, ViewerScreenPanelTitleAndShadowAreThePcsColours) {
  for (const ColourCase& c : CASES) {
    SCOPED_TRACE(name_of(c));
    TerminalPath path = viewer_path(ROWS);
    ScopedSession s(on(path.options, c));
    ASSERT_TRUE(screen_shown(s, as_shown_on(c.term, path.steps[0].screen)));
    EXPECT_EQ(sends_rgb(output_bytes(s)), c.rgb);
    if (!c.rgb) continue;
    TerminalCell screen = terminal_cell_shown(s, 1, 1);
    // The cell is blank, so only its background can be seen and only that is checked.
    EXPECT_TRUE(screen.background.kind == TerminalColour::rgb && screen.background.index == 0x0000AA) << "the screen";
    EXPECT_TRUE(rgb_at(s, 31, 3, 0xAA0000, 0xAAAAAA)) << "the title";
    EXPECT_TRUE(rgb_at(s, 4, 2, 0x000000, 0xAAAAAA)) << "the frame on the panel";
    // The picture has a full block here in the panel's black on grey; on the terminal both colours
    // are expected to be black, so no grey can show around the block.
    EXPECT_TRUE(rgb_at(s, 76, 3, 0x000000, 0x000000)) << "the side shadow";
    EXPECT_TRUE(rgb_at(s, 6, 24, 0x000000, 0x000000)) << "the shadow row";
  }
}

// xterm.js keeps 24-bit colour too: the same screens, from the RGB bytes.
TEST(Colours, XtermJsShowsTheRgbScreensAsThePcDoes) {
  for (bool viewer : {true, false}) {
    SCOPED_TRACE(viewer ? "viewer" : "pager");
    TerminalPath path = viewer ? viewer_path(ROWS) : pager_path(ROWS);
    // The first case is xterm-256color with truecolor, so the table's first entry must remain one
    // that gets RGB.
    ScopedSession s(on(path.options, CASES[0]));
    // The path's last step is left out. Writing the bound as i + 1 also keeps an empty path from
    // wrapping the unsigned size.
    for (size_t i = 0; i + 1 < path.steps.size(); ++i) {
      type_bytes(s, path.steps[i].keys);
      // Waits for the step's screen before xterm.js is compared with it, so that the comparison
      // does not run on half-drawn output.
      ASSERT_TRUE(screen_shown(s, path.steps[i].screen)) << "step " << i + 1;
      EXPECT_TRUE(xterm_js_shows(s, path.steps[i].screen)) << "step " << i + 1;
    }
    EXPECT_TRUE(sends_rgb(output_bytes(s)));
  }
}
}  // namespace
