// The console on a real terminal: the driver's scenes in a pseudo-terminal,
// decoded by libvterm.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/size_notice.h"
#include "tests/harness/screen_assert.h"

namespace {

const uint8_t GREY = dos_attribute(7, 0);

SessionOptions driver(const std::string& scene, int rows = 25, int cols = 80) {
  SessionOptions options;
  options.program = CONSOLE_DRIVER_PATH;
  options.args = {scene};
  options.rows = rows;
  options.cols = cols;
  return options;
}

// The glyphs scene: the cell block, cprintf of bytes 1-255 (7 rings instead
// of showing) and cprint_glyphs of 0-255.
ScreenGrid glyph_screen() {
  ScreenGrid grid = blank_grid(25, GREY);
  for (int code = 0; code < 256; ++code) {
    int row = code / 16;
    grid.at(code % 16 + 1, row + 1) = GridCell{cp437_to_unicode(static_cast<uint8_t>(code)),
                                               dos_attribute(15 - row, row + 1)};
  }
  std::string printed;
  std::string all;
  for (int code = 0; code < 256; ++code) {
    if (code != 0 && code != 7) printed += static_cast<char>(code);
    all += static_cast<char>(code);
  }
  put_cp437(grid, 1, 17, printed, dos_attribute(14, 1));
  put_cp437(grid, 1, 21, all, dos_attribute(15, 4));
  return grid;
}

TEST(ConsoleScreen, EveryCodeShowsAsItsGlyphWithNoControlCodeSent) {
  ScopedSession s(driver("glyphs"));
  ScreenGrid expected = glyph_screen();
  EXPECT_TRUE(screen_shown(s, expected));
  ScreenGrid shown = current_screen(s);
  struct Spot {
    int code;
    char32_t glyph;
  } spots[] = {{0, U' '},   {1, U'☺'},   {7, U'•'},   {10, U'◙'},      {13, U'♪'},   {27, U'←'},
               {127, U'⌂'}, {155, U'¢'}, {201, U'╔'}, {219, U'█'}, {255, U'\u00A0'}};
  for (const Spot& spot : spots) EXPECT_EQ(shown.at(spot.code % 16 + 1, spot.code / 16 + 1).glyph, spot.glyph) << spot.code;

  type_bytes(s, "\x1b");  // Escape alone ends the scene
  EXPECT_EQ(await_exit(s), 0);
  EXPECT_EQ(bells_rung(s), 1);
  EXPECT_EQ(std::count(output_bytes(s).begin(), output_bytes(s).end(), '\a'), 1);
  EXPECT_EQ(stray_control_codes(output_bytes(s), true), "");
  EXPECT_TRUE(modes_restored(s));
}

TEST(ConsoleScreen, EveryColourPairShowsAsItsDosColours) {
  ScopedSession s(driver("colours"));
  ScreenGrid expected = blank_grid(25, GREY);
  for (int background = 0; background < 8; ++background)
    for (int foreground = 0; foreground < 16; ++foreground)
      put_utf8(expected, foreground * 5 + 1, background + 1,
               std::to_string(foreground) + "/" + std::to_string(background),
               dos_attribute(foreground, background));
  EXPECT_TRUE(screen_shown(s, expected));
  type_bytes(s, " ");
  EXPECT_EQ(await_exit(s), 0);
}

TEST(ConsoleScreen, TallerTerminalGivesMoreRows) {
  ScopedSession s(driver("config", 30));
  ScreenGrid expected = blank_grid(30, GREY);
  put_utf8(expected, 1, 1, "video mode 3, 30 rows, 80 columns", GREY);
  put_utf8(expected, 1, 30, "last row", GREY);
  EXPECT_TRUE(screen_shown(s, expected));
  type_bytes(s, " ");
  EXPECT_EQ(await_exit(s), 0);
  EXPECT_TRUE(modes_restored(s));
}

// Whether every line of the size notice is on some row of the screen.
bool shows_size_notice(const ScreenGrid& grid, int cols) {
  std::vector<std::string> lines = size_notice_lines(80, 25, cols, true);
  if (lines.empty()) return false;
  for (const std::string& line : lines) {
    bool found = false;
    for (int row = 1; row <= grid.rows && !found; ++row) found = row_text(grid, row).find(line) != std::string::npos;
    if (!found) return false;
  }
  return true;
}

TEST(ConsoleScreen, TooSmallTerminalShowsANoticeUntilItGrowsBack) {
  ScopedSession s(driver("glyphs"));
  ASSERT_TRUE(screen_shown(s, glyph_screen()));
  struct Size {
    int rows;
    int cols;
  } too_small[] = {{20, 80}, {25, 60}, {10, 30}};
  for (const Size& size : too_small) {
    resize_terminal(s, size.rows, size.cols);
    EXPECT_TRUE(await_screen_where(s, [&](const ScreenGrid& shown) { return shows_size_notice(shown, size.cols); }))
        << size.cols << "x" << size.rows << "\n" << grid_text(current_screen(s));
    resize_terminal(s, 25, 80);
    EXPECT_TRUE(screen_shown(s, glyph_screen())) << "back from " << size.cols << "x" << size.rows;
  }
  type_key(s, "kcuu1");  // the program still reads keys
  ScreenGrid expected = glyph_screen();
  put_utf8(expected, 1, 25, "0 72", GREY);
  EXPECT_TRUE(screen_shown(s, expected));
  type_bytes(s, "\x1b");
  EXPECT_EQ(await_exit(s), 0);
  EXPECT_TRUE(modes_restored(s));
}

TEST(ConsoleKeys, EachKeyArrivesAsItsDosCodes) {
  struct Case {
    const char* name;
    std::string bytes;  // typed as they are, when no capability is named
    const char* capability;
    std::vector<int> codes;
  } cases[] = {
      {"Up", "", "kcuu1", {0, 72}},       {"Down", "", "kcud1", {0, 80}},     {"Left", "", "kcub1", {0, 75}},
      {"Right", "", "kcuf1", {0, 77}},    {"Home", "", "khome", {0, 71}},     {"End", "", "kend", {0, 79}},
      {"PgUp", "", "kpp", {0, 73}},       {"PgDn", "", "knp", {0, 81}},       {"Ins", "", "kich1", {0, 82}},
      {"Del", "", "kdch1", {0, 83}},      {"F1", "", "kf1", {0, 59}},         {"F4", "", "kf4", {0, 62}},
      {"F5", "", "kf5", {0, 63}},         {"F10", "", "kf10", {0, 68}},       {"F11", "", "kf11", {0, 133}},
      {"F12", "", "kf12", {0, 134}},      {"Enter", "\r", nullptr, {13}},     {"Escape", "\x1b", nullptr, {27}},
      {"a", "a", nullptr, {97}},          {"Ctrl-C", "\x03", nullptr, {3}},   {"Alt-X", "\x1bx", nullptr, {0, 45}},
      {"Alt-1", "\x1b" "1", nullptr, {0, 120}},
      // What a terminal sends once in application cursor mode.
      {"Up, application form", terminfo_string("kcuu1"), nullptr, {0, 72}},
      {"Home, application form", terminfo_string("khome"), nullptr, {0, 71}},
  };
  ScopedSession s(driver("keys"));
  ScreenGrid expected = blank_grid(25, GREY);
  ASSERT_TRUE(screen_shown(s, expected));
  int call = 0;
  for (const Case& c : cases) {
    if (c.capability)
      type_key(s, c.capability);
    else
      type_bytes(s, c.bytes);
    for (int code : c.codes) {
      int row = call++ % 25 + 1;
      fill_rect(expected, 1, row, 79, row, U' ', GREY);
      put_utf8(expected, 1, row, std::to_string(code), GREY);
    }
    ASSERT_TRUE(screen_shown(s, expected)) << c.name;  // later rows build on this one
  }
  type_bytes(s, "q");
  EXPECT_EQ(await_exit(s), 0);
  EXPECT_TRUE(modes_restored(s));
}

ScreenGrid before_handoff_screen() {
  ScreenGrid grid = blank_grid(25, dos_attribute(14, 1));
  put_utf8(grid, 3, 2, "before the hand-off", dos_attribute(14, 1));
  return grid;
}

TEST(ConsoleEnding, HandOffStartsTheMenuProgramOnARestoredTerminal) {
  struct Case {
    const char* vector;
    std::vector<std::string> args;
  } cases[] = {
      {"section", {"ardel.exe", "ardel.exe", "two"}},
      {"plain", {"ardel.exe", "ardel.exe"}},
  };
  for (const Case& c : cases) {
    SessionOptions options = driver("handoff");
    options.args.push_back(c.vector);
    ScopedSession s(options);
    ASSERT_TRUE(screen_shown(s, before_handoff_screen())) << c.vector;
    type_bytes(s, "x");
    EXPECT_EQ(await_exit(s), 0) << c.vector;  // the fake menu program's status
    EXPECT_EQ(menu_program_args(s), c.args) << c.vector;
    EXPECT_EQ(menu_program_fds(s), std::vector<int>{}) << c.vector;
    EXPECT_TRUE(modes_restored(s)) << c.vector;
    }
}

TEST(ConsoleEnding, FailedHandOffTakesTheScreenUpAgain) {
  SessionOptions options = driver("handoff");
  options.with_menu_program = false;
  ScopedSession s(options);
  ScreenGrid expected = before_handoff_screen();
  ASSERT_TRUE(screen_shown(s, expected));
  type_bytes(s, "x");
  put_utf8(expected, 1, 25, "handoff failed: No such file or directory", dos_attribute(15, 4));
  EXPECT_TRUE(screen_shown(s, expected));
  type_bytes(s, "x");
  int status = await_exit(s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_TRUE(menu_program_args(s).empty());
  EXPECT_TRUE(modes_restored(s));
}

TEST(ConsoleEnding, CtrlCInBreakModeEndsWithStatus130) {
  ScopedSession s(driver("break"));
  ScreenGrid expected = blank_grid(25, GREY);
  put_utf8(expected, 1, 1, "97", GREY);
  type_bytes(s, "a");
  ASSERT_TRUE(screen_shown(s, expected));
  type_bytes(s, "\x03");
  int status = await_exit(s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
  EXPECT_TRUE(modes_restored(s));
}

TEST(ConsoleEnding, EndingSignalsRestoreTheTerminalAndKill) {
  for (int signal : {SIGTERM, SIGHUP}) {
    ScopedSession s(driver("keys"));
    ASSERT_TRUE(screen_shown(s, blank_grid(25, GREY))) << signal;
    signal_program(s, signal);
    int status = await_exit(s);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << ": " << status;
    EXPECT_TRUE(modes_restored(s)) << signal;
    }
}

TEST(ConsoleWithoutTerminal, ReportsNoVideoModeAndWritesNothingElse) {
  PlainRun run = run_without_terminal(driver("config"));
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
  EXPECT_EQ(run.out, "video mode 255, 25 rows, 80 columns\n");
  EXPECT_EQ(run.err, "");
}

TEST(ConsoleWithoutTerminal, OutputNotATerminalIsNoTerminalEither) {
  SessionOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", std::string(CONSOLE_DRIVER_PATH) + " config > shown.txt"};
  ScopedSession s(options);
  int status = await_exit(s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  std::ifstream shown(session_dir(s) + "/shown.txt");
  std::string line;
  std::getline(shown, line);
  EXPECT_EQ(line, "video mode 255, 25 rows, 80 columns");
  EXPECT_EQ(output_bytes(s), "");  // nothing drawn on the terminal it still reads from
  EXPECT_TRUE(modes_restored(s));
}

}  // namespace
