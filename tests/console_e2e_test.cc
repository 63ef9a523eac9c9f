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
#include "tests/model/menu_program.h"

namespace {

// The colours show_row sets in the driver, light grey on black; the blank screen a scene starts
// with is expected in them too.
const uint8_t GREY = dos_attribute(7, 0);
// Every scene starts on what a shell left: the first frame must replace it.
const std::string SHELL_OUTPUT = "$ ls\r\nshell output\r\n$ ./program\r\n";

// The options for one scene. A test may still change them, for example push the hand-off's vector
// behind the scene's name, before it starts the session.
SessionOptions driver(const std::string& scene, int rows = 25, int cols = 80) {
  SessionOptions options;
  options.program = CONSOLE_DRIVER_PATH;
  options.args = {scene};
  options.rows = rows;
  options.cols = cols;
  options.screen_before = SHELL_OUTPUT;
  return options;
}

// A blank in the terminal's own colours, as after the program ended.
const GridCell DEFAULT_BLANK{U' ', 0, FOREGROUND_DEFAULT | BACKGROUND_DEFAULT};

// `grid` as the terminal shows it once `text` was written below its last row
// (each line wraps at column 80, the cursor ends on a line of its own):
// scrolled up, the text in the terminal's own colours.
ScreenGrid with_text_below(const ScreenGrid& grid, const std::vector<std::string>& text) {
  // The text cut into screen rows of up to 80 characters. The test at == 0 lets an empty line
  // through once, so it still takes a row.
  std::vector<std::string> lines;
  for (const std::string& line : text)
    for (size_t at = 0; at == 0 || at < line.size(); at += 80) lines.push_back(line.substr(at, 80));
  // One more than the text's rows, for the line the cursor ends on. An 81-character message takes
  // two rows, so a 25-row grid moves up by 3: the text lands on rows 23 and 24, and row 25 stays
  // blank.
  int scroll = static_cast<int>(lines.size()) + 1;
  ScreenGrid shown = grid;
  for (int row = 1; row <= grid.rows; ++row)
    for (int column = 1; column <= 80; ++column)
      shown.at(column, row) = row + scroll <= grid.rows ? grid.at(column, row + scroll) : DEFAULT_BLANK;
  // Sets the glyphs only: these rows were filled with DEFAULT_BLANK above, which already gives
  // them the terminal's own colours.
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t column = 0; column < lines[i].size(); ++column)
      shown.at(static_cast<int>(column) + 1, grid.rows - scroll + 1 + static_cast<int>(i)).glyph =
          static_cast<char32_t>(lines[i][column]);
  return shown;
}

// The glyphs scene: the cell block, cprintf of bytes 1-255 (7 rings instead
// of showing) and cprint_glyphs of 0-255.
ScreenGrid glyph_screen() {
  ScreenGrid grid = blank_grid(25, GREY);
  for (int code = 0; code < 256; ++code) {
    int row = code / 16;
    // The driver's layout and colours: code 201 is in row 12 counted from 0, so it stands at
    // column 10, row 13, with foreground 15 - 12 = 3 on background 13 % 8 = 5.
    grid.at(code % 16 + 1, row + 1) = GridCell{cp437_to_unicode(static_cast<uint8_t>(code)),
                                               dos_attribute(15 - row, row + 1)};
  }
  // What cprintf shows: 0 can't be in its string, and 7 takes no cell. The 254 glyphs left run
  // from row 17 to column 14 of row 20; the 256 of `all` run from row 21 to column 16 of row 24.
  // Row 25 stays free for the key codes.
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
  // The expected grid takes its glyphs from cp437_to_unicode, so a wrong entry there could go
  // unnoticed in the comparison above. These spots name the glyphs outright.
  ScreenGrid shown = current_screen(s);
  struct Spot {
    int code;
    char32_t glyph;
  } spots[] = {{0, U' '},   {1, U'☺'},   {7, U'•'},   {10, U'◙'},      {13, U'♪'},   {27, U'←'},
               {127, U'⌂'}, {155, U'¢'}, {201, U'╔'}, {219, U'█'}, {255, U'\u00A0'}};
  for (const Spot& spot : spots) EXPECT_EQ(shown.at(spot.code % 16 + 1, spot.code / 16 + 1).glyph, spot.glyph) << spot.code;

  type_bytes(s, "\x1b");  // Escape alone ends the scene
  EXPECT_EQ(await_exit(s), 0);
  // The one bell is the 7 that cprintf gets. The same code in the cell memory and in cprint_glyphs
  // must show as a glyph, so the output may hold a single BEL byte.
  EXPECT_EQ(bells_rung(s), 1);
  EXPECT_EQ(std::count(output_bytes(s).begin(), output_bytes(s).end(), '\a'), 1);
  EXPECT_EQ(stray_control_codes(output_bytes(s), true), "");
  EXPECT_TRUE(modes_restored(s));
}

TEST(ConsoleScreen, EveryColourPairShowsAsItsDosColours) {
  ScopedSession s(driver("colours"));
  ScreenGrid expected = blank_grid(25, GREY);
  // The driver's layout, five columns to a pair: foreground 15 starts at column 76, and "15/7"
  // ends at column 79, still inside the row.
  for (int background = 0; background < 8; ++background)
    for (int foreground = 0; foreground < 16; ++foreground)
      put_utf8(expected, foreground * 5 + 1, background + 1,
               std::to_string(foreground) + "/" + std::to_string(background),
               dos_attribute(foreground, background));
  EXPECT_TRUE(screen_shown(s, expected));
  type_bytes(s, " ");
  EXPECT_EQ(await_exit(s), 0);
}

TEST(ConsoleScreen, RowsAreTheTerminalsFrom24Rows) {
  // 24 is the least height that needs no notice. The driver puts its mark on the row number it was
  // told, so the mark is on the terminal's last row only if that number is right.
  for (int rows : {24, 25, 30}) {
    ScopedSession s(driver("config", rows));
    ScreenGrid expected = blank_grid(rows, GREY);
    put_utf8(expected, 1, 1, "video mode 3, " + std::to_string(rows) + " rows, 80 columns", GREY);
    put_utf8(expected, 1, rows, "last row", GREY);
    EXPECT_TRUE(screen_shown(s, expected)) << rows << " rows";
    type_bytes(s, " ");
    EXPECT_EQ(await_exit(s), 0);
    EXPECT_TRUE(modes_restored(s));
  }
}

// Whether every line of the size notice (for a console of `rows`, with "×"
// or, not `utf8`, "x") is on some row of the screen.
// The notice asks for 80 × 24, the least window the programs take.
bool shows_size_notice(const ScreenGrid& grid, int cols, int rows = 24, bool utf8 = true) {
  std::vector<std::string> lines = size_notice_lines(80, rows, cols, utf8);
  // Without this an empty notice would pass, as the loop would have no line to miss.
  if (lines.empty()) return false;
  for (const std::string& line : lines) {
    bool found = false;
    // A line may stand anywhere in a row, so the check doesn't depend on how the notice is placed.
    for (int row = 1; row <= grid.rows && !found; ++row) found = row_text(grid, row).find(line) != std::string::npos;
    if (!found) return false;
  }
  return true;
}

TEST(ConsoleScreen, TooSmallTerminalShowsANoticeUntilItGrowsBack) {
  ScopedSession s(driver("glyphs"));
  ASSERT_TRUE(screen_shown(s, glyph_screen()));
  // Too few rows, too few columns, then both.
  struct Size {
    int rows;
    int cols;
  } too_small[] = {{20, 80}, {25, 60}, {10, 30}};
  for (const Size& size : too_small) {
    resize_terminal(s, size.rows, size.cols);
    EXPECT_TRUE(await_screen_where(s, [&](const ScreenGrid& shown) { return shows_size_notice(shown, size.cols); }))
        << size.cols << "x" << size.rows << "\n" << grid_text(current_screen(s));
    // The scene draws only once and then waits for keys, so what is back after growing must come
    // from the cells the console kept, not from the program drawing again.
    resize_terminal(s, 25, 80);
    EXPECT_TRUE(screen_shown(s, glyph_screen())) << "back from " << size.cols << "x" << size.rows;
  }
  // The driver echoes the key's two codes on the last row: 0, then 72 for Up.
  type_key(s, "kcuu1");  // the program still reads keys
  ScreenGrid expected = glyph_screen();
  put_utf8(expected, 1, 25, "0 72", GREY);
  EXPECT_TRUE(screen_shown(s, expected));
  type_bytes(s, "\x1b");
  EXPECT_EQ(await_exit(s), 0);
  EXPECT_TRUE(modes_restored(s));
}

TEST(ConsoleScreen, TwentyFourRowsNeedNoNoticeButTwentyThreeDo) {
  ScopedSession s(driver("keys", 24));
  // The keys scene draws nothing before the first key, so a blank screen here means that 24 rows
  // brought up no notice.
  ASSERT_TRUE(screen_shown(s, blank_grid(24, GREY)));
  resize_terminal(s, 23, 80);
  EXPECT_TRUE(await_screen_where(s, [](const ScreenGrid& shown) { return shows_size_notice(shown, 80, 24); }))
      << grid_text(current_screen(s));
  resize_terminal(s, 24, 80);
  EXPECT_TRUE(screen_shown(s, blank_grid(24, GREY)));

  ScopedSession small(driver("keys", 23));  // too small from the start: a console of 24 rows
  EXPECT_TRUE(await_screen_where(small, [](const ScreenGrid& shown) { return shows_size_notice(shown, 80, 24); }))
      << grid_text(current_screen(small));
  resize_terminal(small, 24, 80);
  EXPECT_TRUE(screen_shown(small, blank_grid(24, GREY)));
}

// Under a locale that names no character set the notice shows "×" where the
// terminal was found to decode UTF-8, as every other glyph, and "x" elsewhere.
TEST(ConsoleScreen, TheNoticesSignIsOneTheTerminalShows) {
  // The second and third cases have the same locale and differ only in whether the terminal
  // answers, so the answer alone decides between "×" and "x".
  struct Case {
    std::string lang;
    bool answers;  // the terminal reports where its cursor is
    bool utf8;
  } cases[] = {{"C.UTF-8", false, true}, {"C", true, true}, {"C", false, false}};
  for (const Case& c : cases) {
    SessionOptions options = driver("keys", 23);
    options.lang = c.lang;
    options.answers_queries = c.answers;
    ScopedSession s(options);
    EXPECT_TRUE(await_screen_where(s, [&](const ScreenGrid& shown) { return shows_size_notice(shown, 80, 24, c.utf8); }))
        << c.lang << (c.answers ? ", answering" : ", not answering") << "\n" << grid_text(current_screen(s));
  }
}

TEST(ConsoleKeys, EachKeyArrivesAsItsDosCodes) {
  struct Case {
    const char* name;
    std::string bytes;  // typed as they are, when no capability is named
    const char* capability;
    // One number for each getch call: a key without a character code takes two calls, 0 first and
    // then its scan code, and so fills two rows.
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
  // Counts the getch calls over all cases, as they share one session and the driver never starts
  // its rows again.
  int call = 0;
  for (const Case& c : cases) {
    if (c.capability)
      type_key(s, c.capability);
    else
      type_bytes(s, c.bytes);
    for (int code : c.codes) {
      // The driver's row for this call. F5 is the 13th key, so its 0 is call 24 on row 25, and its
      // 63 is call 25, back on row 1.
      int row = call++ % 25 + 1;
      // The driver blanks columns 1 to 79 with each code. Row 2 first shows Up's 72 and later
      // F10's 0; without the blanks the expected row would read "02".
      fill_rect(expected, 1, row, 79, row, U' ', GREY);
      put_utf8(expected, 1, row, std::to_string(code), GREY);
    }
    ASSERT_TRUE(screen_shown(s, expected)) << c.name;  // later rows build on this one
  }
  type_bytes(s, "q");
  EXPECT_EQ(await_exit(s), 0);
  EXPECT_TRUE(modes_restored(s));
}

ScreenGrid before_handoff_screen(int rows = 25) {
  // The driver sets its colours before clrscr, so the whole screen is yellow on blue, not just the
  // text.
  ScreenGrid grid = blank_grid(rows, dos_attribute(14, 1));
  put_utf8(grid, 3, 2, "before the hand-off", dos_attribute(14, 1));
  return grid;
}

TEST(ConsoleEnding, HandOffLeavesTheScreenToTheMenuProgramOnARestoredTerminal) {
  struct Case {
    const char* vector;
    std::vector<std::string> args;
  } cases[] = {
      {"section", SECTION_ARGS},
      {"plain", PLAIN_ARGS},
  };
  for (int rows : {24, 25}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.vector) + ", " + std::to_string(rows) + " rows");
      SessionOptions options = driver("handoff", rows);
      // The scene's name is already the first argument; the vector has to be the second, where the
      // driver looks for it.
      options.args.push_back(c.vector);
      ScopedSession s(options);
      ASSERT_TRUE(screen_shown(s, before_handoff_screen(rows)));
      type_bytes(s, "x");
      EXPECT_EQ(await_exit(s), 0);  // the fake menu program's status
      EXPECT_EQ(menu_program_args(s), c.args);
      EXPECT_EQ(menu_program_fds(s), std::vector<int>{});
      EXPECT_TRUE(screen_shown(s, before_handoff_screen(rows))) << "the menu program starts on this screen";
      EXPECT_TRUE(modes_restored(s));
    }
  }
}

TEST(ConsoleEnding, FailedHandOffTakesTheScreenUpAgain) {
  SessionOptions options = driver("handoff");
  // With no program to start, hand_off returns its error to the driver, which then writes the
  // reason on the last row.
  options.with_menu_program = false;
  ScopedSession s(options);
  ScreenGrid expected = before_handoff_screen();
  ASSERT_TRUE(screen_shown(s, expected));
  type_bytes(s, "x");
  put_utf8(expected, 1, 25, "handoff failed: No such file or directory", dos_attribute(15, 4));
  EXPECT_TRUE(screen_shown(s, expected));
  // The driver waits for this second key before it returns 1, which leaves time to compare the
  // message on the screen.
  type_bytes(s, "x");
  int status = await_exit(s);
  EXPECT_TRUE(exited_with(status, 1)) << status;
  EXPECT_TRUE(menu_program_args(s).empty());
  // With no text the screen moves up by one row for the cursor's line: the failure message goes
  // from row 25 to 24, and row 25 is blank.
  EXPECT_TRUE(screen_shown(s, with_text_below(expected, {}))) << "the screen stays, the cursor below it";
  EXPECT_TRUE(modes_restored(s));
}

TEST(ConsoleEnding, FailedLastHandOffLeavesTheScreenWithTheReasonBelow) {
  for (int rows : {24, 25}) {
    SessionOptions options = driver("last", rows);
    options.with_menu_program = false;
    ScopedSession s(options);
    ASSERT_TRUE(screen_shown(s, before_handoff_screen(rows))) << rows;
    type_bytes(s, "x");
    // The scene's own status is 0; the failure shows only in the message below the screen.
    EXPECT_EQ(await_exit(s), 0) << rows;
    // The message is 81 characters long, so its last letter wraps onto a second row and the screen
    // moves up by three.
    ScreenGrid expected = with_text_below(
        before_handoff_screen(rows), {"console_driver: can't start the menu program ardel.exe: No such file or directory"});
    EXPECT_TRUE(screen_shown(s, expected)) << rows;
    EXPECT_TRUE(modes_restored(s)) << rows;
  }
}

TEST(ConsoleEnding, CtrlCInBreakModeEndsWithStatus130) {
  ScopedSession s(driver("break"));
  ScreenGrid expected = blank_grid(25, GREY);
  // 97 is the code of "a". Seeing it first shows that the scene is reading keys when Ctrl-C comes.
  put_utf8(expected, 1, 1, "97", GREY);
  type_bytes(s, "a");
  ASSERT_TRUE(screen_shown(s, expected));
  type_bytes(s, "\x03");
  int status = await_exit(s);
  // 130 is 128 plus SIGINT's number 2, the shell's way to report an interrupt, but here it is an
  // ordinary exit status and not a death by signal.
  EXPECT_TRUE(exited_with(status, 130)) << status;
  EXPECT_TRUE(modes_restored(s));
}

TEST(ConsoleEnding, EndingSignalsRestoreTheTerminalAndKill) {
  for (int signal : {SIGTERM, SIGHUP}) {
    ScopedSession s(driver("keys"));
    // Waits until the console has taken over the screen; a signal sent earlier could end the
    // program before there was anything to restore.
    ASSERT_TRUE(screen_shown(s, blank_grid(25, GREY))) << signal;
    signal_program(s, signal);
    int status = await_exit(s);
    // The program must die by the signal itself after restoring the terminal, so that its parent
    // sees the real cause and not an exit status.
    EXPECT_TRUE(died_by(status, signal)) << signal << ": " << status;
    EXPECT_TRUE(modes_restored(s)) << signal;
    }
}

TEST(ConsoleWithoutTerminal, ReportsNoVideoModeAndWritesNothingElse) {
  // config is the scene that runs without console_start, so the driver gets as far as reporting;
  // it prints the line and returns 1 when the mode is VIDEO_MODE_NONE.
  PlainRun run = run_without_terminal(driver("config"));
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
  EXPECT_EQ(run.out, "video mode 255, 25 rows, 80 columns\n");
  EXPECT_EQ(run.err, "");
}

TEST(ConsoleWithoutTerminal, OutputNotATerminalIsNoTerminalEither) {
  SessionOptions options;
  options.program = "/bin/sh";
  // Only the output is redirected; the input is still the terminal. The shell ends with the
  // driver's status, which is the one checked below.
  options.args = {"-c", std::string(CONSOLE_DRIVER_PATH) + " config > shown.txt"};
  ScopedSession s(options);
  int status = await_exit(s);
  EXPECT_TRUE(exited_with(status, 1)) << status;
  std::ifstream shown(session_dir(s) + "/shown.txt");
  std::string line;
  std::getline(shown, line);
  EXPECT_EQ(line, "video mode 255, 25 rows, 80 columns");
  EXPECT_EQ(output_bytes(s), "");  // nothing drawn on the terminal it still reads from
  EXPECT_TRUE(modes_restored(s));
}

// A TERM the programs can't draw on is named, with the reason, on standard
// error; an xterm-like one without a terminfo entry draws as xterm does.
TEST(ConsoleTerminalType, UnusableTermIsNamedWithTheReason) {
  struct Case {
    const char* term;  // empty: unset
    const char* reason;
  } cases[] = {
      {"dumb", "TERM=dumb: this terminal can't move its cursor"},
      {"", "TERM is not set: the terminal's type is unknown"},
      {"no-such-terminal", "TERM=no-such-terminal: this terminal type is unknown here"},
      {"bad\x1b]0;title\x07", "TERM=bad?]0;title?: this terminal type is unknown here"},
  };
  for (const Case& c : cases) {
    struct Program {
      const char* path;
      std::vector<std::string> args;
      std::string output;  // before the reason
    } programs[] = {
        {TIEMPORA_PATH, {}, "tiempora: "},
        {PAGER_PATH, {"text.txt"}, "Can't locate screen RAM.\r\npager: "},
    };
    for (const Program& program : programs) {
      SessionOptions options;
      options.program = program.path;
      options.args = program.args;
      // The pager opens its file before it looks for the screen, so without this file it would
      // report that instead of the terminal type.
      options.files = {{"text.txt", "text\r\n"}};
      options.term = c.term;
      ScopedSession s(options);
      int status = await_exit(s);
      EXPECT_TRUE(exited_with(status, 1)) << c.reason << ": " << status;
      // The whole output, so nothing was drawn and the control bytes in the last TERM came out as
      // "?". The pager flushes standard output before it writes the reason, which fixes the order
      // of its two lines.
      EXPECT_EQ(output_bytes(s), program.output + c.reason + "\r\n");
      EXPECT_TRUE(menu_program_args(s).empty());
      EXPECT_TRUE(modes_restored(s)) << c.reason;
    }
  }
}

TEST(ConsoleTerminalType, XtermLikeTermWithoutAnEntryDrawsAsXterm) {
  // Runs tiempora under `term` from its first screen to the hand-off and returns that first
  // screen.
  auto first_screen = [](const std::string& term) {
    SessionOptions options;
    options.program = TIEMPORA_PATH;
    options.term = term;
    options.screen_before = SHELL_OUTPUT;
    ScopedSession s(options);
    EXPECT_TRUE(await_screen_where(s, [](const ScreenGrid& g) { return row_text(g, 21).find("Press ENTER") != std::string::npos; }))
        << term;
    // The prompt on row 21 may show before the rest is drawn, so the screen is taken only after it
    // has settled.
    settle(s);
    ScreenGrid shown = current_screen(s);
    type_bytes(s, "\r\x1b");
    EXPECT_EQ(menu_program_args(s), SECTION_ARGS) << term;
    EXPECT_TRUE(modes_restored(s)) << term;
    return shown;
  };
  // A screen drawn under a known type serves as the model, so the test needs no copy of tiempora's
  // layout.
  ScreenGrid xterm = first_screen("xterm-256color");
  for (const char* term : {"xterm-unheard-of", "foot-unheard-of"})
    EXPECT_EQ(describe_differences(xterm, first_screen(term)), "") << term;
}
}  // namespace
