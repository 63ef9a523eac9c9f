// The Windows console build under wine: the real programs in a real Windows
// console (wine's), keys typed as console input events, every screen read
// back from the console's visible window and compared, whole, with the
// tests' models. What wine cannot show (the bell, the path limit, real
// Windows's Escape character and Ctrl-C routing) is left to the key mapping's
// own tests and to Windows itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/model/menu_program.h"
#include "tests/model/pager_screens.h"
#include "tests/model/viewer_screens.h"
#include "tests/support/files.h"
#include "tests/windows/windows_run.h"

namespace {
constexpr int VK_UP = 0x26, VK_DOWN = 0x28, VK_LEFT = 0x25, VK_RIGHT = 0x27, VK_HOME = 0x24, VK_END = 0x23;
constexpr int VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_F1 = 0x70, VK_F7 = 0x76, VK_F12 = 0x7B;
constexpr int LEFT_ALT = 2;

// The package's tiempora.dta and sample text, which every run's folder gets.
std::string shipped_data() { return read_file(std::string(WINDOWS_PACKAGE) + "/tiempora.dta"); }
std::string sample_text() { return read_file(std::string(WINDOWS_PACKAGE) + "/sample.txt"); }

// The arguments the stand-in ardel.exe was last started with; empty when it never was.
MenuArgs menu_args(const WindowsRun& run) {
  MenuArgs args;
  std::string text = run.file("ardel.args"), line;
  for (char c : text)
    if (c == '\n') {
      args.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  return args;
}

// Each screen the run showed, against the one expected in its place.
void expect_screens(const WindowsRun& run, const std::vector<ScreenGrid>& expected) {
  ASSERT_EQ(run.screens.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(describe_differences(expected[i], run.screens[i]), "") << "screen " << i + 1;
}

// Whether some row of the screen holds the text.
bool shows_text(const ScreenGrid& grid, const std::string& utf8) {
  for (int row = 1; row <= grid.rows; ++row)
    if (row_text(grid, row).find(utf8) != std::string::npos) return true;
  return false;
}

// The viewer with these steps.
WindowsScenario viewer(std::vector<std::string> steps) {
  WindowsScenario scenario;
  scenario.program = "tiempora.exe";
  scenario.steps = std::move(steps);
  return scenario;
}

// The pager with these arguments and steps.
WindowsScenario pager(std::vector<std::string> args, std::vector<std::string> steps) {
  WindowsScenario scenario;
  scenario.program = "pager.exe";
  scenario.args = std::move(args);
  scenario.steps = std::move(steps);
  return scenario;
}

// "día 日本.txt"
const std::string NOT_ASCII_NAME =
    "d\xc3\xad"
    "a \xe6\x97\xa5\xe6\x9c\xac.txt";

// Both introduction screens, the menu, and every form screen with the menu
// again after it (lower-case letters for half of them), then Escape from a
// later menu: the plain vector.
TEST(WindowsConsole, ViewerShowsEveryScreenOfItsPath) {
  const std::string data = shipped_data();
  std::vector<std::string> steps = {SCREEN, ENTER, SCREEN, SPACE, SCREEN};
  std::vector<ScreenGrid> expected = {intro_1_screen(), intro_2_screen(), menu_screen()};
  ScreenGrid shown = menu_screen();
  for (size_t i = 0; i < form_keys().size(); ++i) {
    char key = form_keys()[i];
    steps.insert(steps.end(),
                 {text_step(std::string(1, i % 2 ? static_cast<char>(key - 'A' + 'a') : key)), SCREEN, ENTER, SCREEN});
    ScreenGrid form = form_screen(key, record_texts(data, record_of_key(key)), shown);
    shown = menu_over(form);
    expected.insert(expected.end(), {form, shown});
  }
  steps.push_back(ESCAPE);
  WindowsRun run = run_in_windows_console(viewer(steps));
  expect_screens(run, expected);
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(menu_args(run), PLAIN_ARGS);
}

// The package's menu program: both programs from it and back by every
// ending, then q: the window cleared to the console's own colours (light
// grey on black here) and status 0 at the shell, the whole chain ended.
TEST(WindowsConsole, MenuStartsBothProgramsAndEveryEndingComesBack) {
  const std::string data = shipped_data();
  const ScreenGrid form_q = form_screen('Q', record_texts(data, record_of_key('Q')));
  struct Step {
    std::string key;
    ScreenGrid screen;
  } steps[] = {
      {text_step("1"), intro_1_screen()},
      {ENTER, intro_2_screen()},
      {ESCAPE, package_menu_screen()},  // the section vector, from the second screen
      {text_step("1"), intro_1_screen()},
      {ENTER, intro_2_screen()},
      {ENTER, menu_screen()},
      {text_step("q"), form_q},
      {ENTER, menu_over(form_q)},
      {ESCAPE, package_menu_screen()},  // the plain vector, from a later menu
      {text_step("2"), pager_pages(sample_text(), 25)[0]},
      {ESCAPE, package_menu_screen()},  // Escape at the More prompt
      {text_step("q"), blank_grid(25, dos_attribute(7, 0))},
  };
  WindowsScenario scenario;
  scenario.program = "ardel.exe";
  scenario.real_menu_program = true;
  scenario.steps = {SCREEN};
  std::vector<ScreenGrid> expected = {package_menu_screen()};
  for (const Step& step : steps) {
    scenario.steps.insert(scenario.steps.end(), {step.key, SCREEN});
    expected.push_back(step.screen);
  }
  WindowsRun run = run_in_windows_console(scenario);
  expect_screens(run, expected);
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console_left, run.console_found);
}

// A key without a character code is 0 and then its scan code: the 0 is an
// invalid menu key, and a scan code that is a letter's code opens that form.
TEST(WindowsConsole, ViewerTakesKeysWithoutACharacterCodeByTheirScanCode) {
  struct Case {
    int virtual_key, modifiers;
    char opens;  // 0: none
  } cases[] = {
      {VK_UP, 0, 'H'},     {VK_DOWN, 0, 'P'},   {VK_LEFT, 0, 'K'}, {VK_RIGHT, 0, 'M'}, {VK_HOME, 0, 'G'},
      {VK_END, 0, 'O'},    {VK_PRIOR, 0, 'I'},  {VK_NEXT, 0, 'Q'}, {VK_F7, 0, 'A'},    {VK_F7 + 1, 0, 'B'},
      {VK_F7 + 2, 0, 'C'}, {VK_F7 + 3, 0, 'D'}, {VK_F1, 0, 0},     {VK_F12, 0, 0},     {'Q', LEFT_ALT, 0},
  };
  const std::string data = shipped_data();
  std::vector<std::string> steps = {ENTER, ENTER};
  std::vector<ScreenGrid> expected;
  ScreenGrid shown = menu_screen();
  for (const Case& c : cases) {
    steps.insert(steps.end(), {key_step(c.virtual_key, 0, c.modifiers), SCREEN});
    shown = with_invalid_key_message(menu_over(shown));
    if (c.opens) {
      ScreenGrid form = form_screen(c.opens, record_texts(data, record_of_key(c.opens)), shown);
      expected.push_back(form);
      steps.push_back(ENTER);
      shown = menu_over(form);
    } else {
      expected.push_back(shown);
    }
  }
  steps.push_back(ESCAPE);
  WindowsRun run = run_in_windows_console(viewer(steps));
  expect_screens(run, expected);
}

// Ctrl-C, whichever way the console gives it: a key (code 3) in the viewer,
// which answers it as an invalid menu key; the ending in the pager, at once,
// with status 130 and no hand-off.
TEST(WindowsConsole, CtrlCIsAKeyInTheViewerAndTheEndingInThePager) {
  for (const std::string& ctrl_c : {CTRL_C_KEY, CTRL_C_EVENT}) {
    SCOPED_TRACE(ctrl_c);
    WindowsRun viewed = run_in_windows_console(viewer({ENTER, ENTER, ctrl_c, SCREEN, ESCAPE}));
    expect_screens(viewed, {with_invalid_key_message(menu_screen())});
    EXPECT_EQ(menu_args(viewed), PLAIN_ARGS);

    WindowsRun paged = run_in_windows_console(pager({"sample.txt"}, {ctrl_c}));
    EXPECT_TRUE(paged.ended);
    EXPECT_EQ(paged.status, 130);
    EXPECT_FALSE(paged.has_file("ardel.args"));
    EXPECT_EQ(paged.console_left, paged.console_found);
  }
}

// The sample text page by page with Space, the End prompt, a key: a cleared
// screen and the section vector. Escape at a More prompt leaves its page.
TEST(WindowsConsole, PagerPagesTheSampleTextAndHandsOff) {
  const std::vector<ScreenGrid> pages = pager_pages(sample_text(), 25);
  ASSERT_GE(pages.size(), 2u);
  std::vector<std::string> steps = {SCREEN};
  for (size_t i = 1; i < pages.size(); ++i) steps.insert(steps.end(), {SPACE, SCREEN});
  steps.insert(steps.end(), {SPACE, SCREEN});
  std::vector<ScreenGrid> expected = pages;
  expected.push_back(pager_screen(25, {}));
  WindowsRun run = run_in_windows_console(pager({"sample.txt"}, steps));
  expect_screens(run, expected);
  EXPECT_EQ(menu_args(run), SECTION_ARGS);
  EXPECT_EQ(run.status, 0);

  WindowsRun escaped = run_in_windows_console(pager({"sample.txt"}, {ESCAPE, SCREEN}));
  expect_screens(escaped, {pages[0]});
  EXPECT_EQ(menu_args(escaped), SECTION_ARGS);
}

// The programs draw in the console's visible window, whatever its height,
// not in the scrollback buffer around it.
TEST(WindowsConsole, PagerFillsTheVisibleWindowOfATallerBuffer) {
  const std::vector<ScreenGrid> pages = pager_pages(sample_text(), 30);
  WindowsScenario scenario = pager({"sample.txt"}, {SCREEN, SPACE, SCREEN, ESCAPE});
  scenario.rows = 30;
  scenario.buffer_rows = 300;
  WindowsRun run = run_in_windows_console(scenario);
  expect_screens(run, {pages[0], pages[1]});
  EXPECT_EQ(menu_args(run), SECTION_ARGS);
}

// The screen has the window's rows (24 at the least), and what the shell
// left right of column 80 in a wider window is blanked, so the screen stands
// alone, as it does on a wider terminal.
TEST(WindowsConsole, TheScreenTakesTheWindowsRowsAndNothingElseShows) {
  struct Case {
    int rows, columns;
  } cases[] = {{24, 80}, {25, 80}, {30, 120}, {50, 132}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
    WindowsScenario scenario = viewer({SCREEN, ENTER, ESCAPE});
    scenario.columns = c.columns;
    scenario.rows = c.rows;
    WindowsRun run = run_in_windows_console(scenario);
    expect_screens(run, {with_rows(intro_1_screen(), c.rows, SCREEN_COLOURS)});
    EXPECT_EQ(run.outside, std::vector<int>{0});
  }
}

// A console resized, its window moved to another part of the buffer, gets
// the screen again in the window, at once, before any key.
TEST(WindowsConsole, AResizedConsoleGetsTheScreenAgainInItsWindow) {
  WindowsScenario scenario = pager({"sample.txt"}, {SCREEN, "window 0 200", SCREEN, ESCAPE});
  scenario.buffer_rows = 300;
  WindowsRun run = run_in_windows_console(scenario);
  const ScreenGrid page = pager_pages(sample_text(), 25)[0];
  expect_screens(run, {page, page});
}

// DOS text mode: CR LF is one newline, a lone CR shows as its glyph, and a
// byte 26 ends the text. The file's name is not ASCII, which the wide
// command line and file calls keep.
TEST(WindowsConsole, PagerReadsDosTextByANameThatIsNotAscii) {
  const std::string text =
      "first line\r\nsecond\rline\r\n\tthird\r\nlast\x1a"
      "after the end\r\n";
  const std::string& name = NOT_ASCII_NAME;
  WindowsScenario scenario = pager({name}, {SCREEN, SPACE});
  scenario.files = {{name, text}};
  WindowsRun run = run_in_windows_console(scenario);
  expect_screens(run, {pager_pages(text, 25)[0]});
  EXPECT_EQ(menu_args(run), SECTION_ARGS);
}

// A file that is not there is named as it is, in the console, before the
// hand-off.
TEST(WindowsConsole, PagerNamesAMissingFileAsItIs) {
  const std::string& name = NOT_ASCII_NAME;
  WindowsRun run = run_in_windows_console(pager({name}, {SCREEN}));
  ASSERT_EQ(run.screens.size(), 1u);
  EXPECT_TRUE(shows_text(run.screens[0], "Can't find file " + name)) << grid_text(run.screens[0]);
  EXPECT_EQ(menu_args(run), SECTION_ARGS);
}

// The variable a runner leaves for the programs it starts, naming a handle
// this program does not have as a pipe.
WindowsScenario stale_runner_variable() {
  WindowsScenario scenario = pager({"missing.txt"}, {});
  scenario.env = {"TIEMPORA_HANDOFF_PIPE=4"};
  return scenario;
}

// Every hand-off starts the ardel.exe of the current folder with its vector,
// in that folder, with the program's environment, and the chain ends with
// the menu program's status.
TEST(WindowsConsole, HandOffsStartTheMenuProgramOfTheCurrentFolder) {
  struct Case {
    const char* what;
    WindowsScenario scenario;
    MenuArgs args;
  } cases[] = {
      {"viewer, Escape on screen 2", viewer({ENTER, ESCAPE}), SECTION_ARGS},
      {"viewer, Escape at the first menu", viewer({ENTER, ENTER, ESCAPE}), SECTION_ARGS},
      {"viewer, Escape without its character", viewer({ENTER, ENTER, ESCAPE_WITHOUT_CHARACTER}), SECTION_ARGS},
      {"viewer, Escape at a later menu", viewer({ENTER, ENTER, text_step("a"), ENTER, ESCAPE}), PLAIN_ARGS},
      {"pager, Escape", pager({"sample.txt"}, {ESCAPE}), SECTION_ARGS},
      {"pager, a missing file", pager({"missing.txt"}, {}), SECTION_ARGS},
      {"pager, with a runner's variable it did not inherit from a runner", stale_runner_variable(), SECTION_ARGS},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.scenario.env.push_back("TIEMPORA_TEST_MARK=passed on");
    WindowsRun run = run_in_windows_console(c.scenario);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(menu_args(run), c.args);
    EXPECT_EQ(run.file("ardel.folder"), windows_path(run.folder->path) + "\n");
    EXPECT_EQ(run.file("ardel.mark"), "passed on");
    EXPECT_EQ(run.file("ardel.console"), run.console_found) << "the console as the program found it";
  }
}

// The menu program takes its own folder, wherever it was started from.
TEST(WindowsConsole, AProgramEntersTheFolderItsFileIsIn) {
  WindowsScenario scenario;
  scenario.program = "ardel.exe";
  scenario.args = {"--enter-program-folder"};
  WindowsRun run = run_in_windows_console(scenario);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.file("ardel.folder"), windows_path(run.folder->path) + "\n");
}

// Without a console the viewer says so and ends with status 1; the pager
// cannot locate the screen, says so, and ends with status 1 too, without a
// hand-off, as they do without a terminal.
TEST(WindowsConsole, WithoutAConsoleTheProgramsSaySoAndEnd) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string out, err;
  } cases[] = {
      {"tiempora.exe", {}, "", "tiempora: needs a console: standard input and output must both be one"},
      {"pager.exe", {"sample.txt"}, "Can't locate screen RAM.", "pager: needs a console"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ConsolelessRun run = run_without_console(c.program, c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_FALSE(run.handed_off);
  }
}

// Without ardel.exe the program says why, in the console, and ends with
// status 0, its screen left as it was.
TEST(WindowsConsole, WithoutTheMenuProgramTheViewerSaysWhyAndEnds) {
  WindowsScenario scenario = viewer({ENTER, ESCAPE, SCREEN});
  scenario.with_menu_program = false;
  WindowsRun run = run_in_windows_console(scenario);
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console_left, run.console_found);
  ASSERT_EQ(run.screens.size(), 1u);
  EXPECT_TRUE(shows_text(run.screens[0], "tiempora: can't start the menu program ardel.exe"))
      << grid_text(run.screens[0]);
  EXPECT_TRUE(shows_text(run.screens[0], "SELECT VERB TENSES")) << grid_text(run.screens[0]);
}

// A hundred trips between the menu program and the pager: never more than
// two programs of the package at once (the runner and the one in use), and
// the last status comes back to the shell.
TEST(WindowsConsole, HundredTripsKeepTheProcessCountBounded) {
  WindowsScenario scenario = pager({"missing.txt"}, {});
  scenario.files = {{"ardel.trips", "100"}};
  WindowsRun run = run_in_windows_console(scenario);
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.status, 7);
  EXPECT_EQ(run.file("ardel.count"), "100");
  EXPECT_EQ(run.file("ardel.processes"), "2");
}
}  // namespace
