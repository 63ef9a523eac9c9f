// What the terminal shows of the programs' glyphs under every locale and
// kind of terminal: the real binaries in a pseudo-terminal, decoded by
// libvterm.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/model/pager_screens.h"
#include "tests/harness/screen_assert.h"
#include "tests/model/viewer_screens.h"
#include "tests/support/files.h"

namespace {
namespace fs = std::filesystem;

// An ISO 8859-1 locale, made once in a folder of the tests' own (LOCPATH),
// as no system has one installed by default.
const std::string& latin1_locale_path() {
  static const std::string path = [] {
    fs::path dir = fs::temp_directory_path() / ("glyphs-locale-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string command = "localedef -i es_ES -f ISO-8859-1 " + (dir / "es_ES.ISO-8859-1").string() + " 2>&1";
    if (std::system(command.c_str()) != 0) return std::string();
    std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("glyphs-locale-" + std::to_string(getpid()))); });
    return dir.string();
  }();
  return path;
}

struct Terminal {
  const char* name;
  std::string term, lang;
  bool answers = true;  // the terminal reports where its cursor is
  bool latin1 = false;  // it shows ISO 8859-1, not UTF-8
  bool latin1_locale = false;
};

SessionOptions on(const Terminal& t, const std::string& program) {
  SessionOptions options;
  options.program = program;
  options.term = t.term;
  options.lang = t.lang;
  options.answers_queries = t.answers;
  options.latin1_terminal = t.latin1;
  if (t.latin1_locale) options.env = {"LOCPATH=" + latin1_locale_path()};
  return options;
}

// A Spanish line, a frame's corner and line, and a table indented by tabs.
const std::string SPANISH = "habl\x82 \xa8Qu\x82? ESPA\xa5OLES \xad \xc9\xcd\xbb";
const std::string TABLE = "\tyo\thablo\r\n\t\tnosotros\r\n";
const Rows TABLE_ROWS = {"        yo      hablo", "                nosotros"};
// The line where nothing beyond ASCII can be shown but the line-drawing set.
const std::string SPANISH_STAND_INS = "habl? ?Qu?? ESPA?OLES ! \xda\xc4\xbf";  // ┌─┐: the set's single lines
const std::string SPANISH_LATIN1 = "habl\x82 \xa8Qu\x82? ESPA\xa5OLES \xad \xda\xc4\xbf";

TEST(Glyphs, NoLetterBecomesAnotherOnAnyLocaleOrTerminal) {
  ASSERT_FALSE(latin1_locale_path().empty()) << "localedef could not make an ISO-8859-1 locale";
  struct Case {
    Terminal terminal;
    std::string shown;  // the Spanish line as the screen shows it (code page 437 bytes)
  } cases[] = {
      {{"UTF-8 locale", "xterm-256color", "C.UTF-8"}, SPANISH},
      {{"C locale, a terminal that decodes UTF-8", "xterm-256color", "C"}, SPANISH},
      {{"no locale at all", "xterm-256color", ""}, SPANISH},
      {{"C locale, a TERM without a terminfo entry", "xterm-kitty", "C"}, SPANISH},
      {{"a UTF-8 locale that is not installed", "xterm-256color", "es_ES.UTF-8"}, SPANISH},
      {{"C locale, a terminal that does not answer", "xterm-256color", "C", false}, SPANISH_STAND_INS},
      {{"C locale, a terminal that shows ISO 8859-1", "xterm-256color", "C", true, true}, SPANISH_STAND_INS},
      {{"ISO 8859-1 locale and terminal", "xterm-256color", "es_ES.ISO-8859-1", false, true, true}, SPANISH_LATIN1},
      {{"tmux, C locale, not answering: the set loaded first", "tmux-256color", "C", false}, SPANISH_STAND_INS},
      {{"GNU screen, C locale, not answering", "screen", "C", false}, SPANISH_STAND_INS},
      {{"a terminal whose description has tab moves it may lack", "ansi", "C.UTF-8"}, SPANISH},
  };
  for (const Case& c : cases) {
    SessionOptions options = on(c.terminal, PAGER_PATH);
    options.args = {"text.txt"};
    options.files = {{"text.txt", SPANISH + "\r\n" + TABLE}};
    // Tab stops every four columns, as `tabs -4` leaves them: no move may rely on them.
    options.screen_before = "\x1b[3g\r";
    for (int stop = 0; stop < 20; ++stop) options.screen_before += "    \x1bH";
    options.screen_before += "\r\n";
    ScopedSession s(options);
    Rows rows = {c.shown};
    rows.insert(rows.end(), TABLE_ROWS.begin(), TABLE_ROWS.end());
    rows.push_back(END_PROMPT);
    EXPECT_TRUE(screen_shown(s, pager_screen(25, rows))) << c.terminal.name;
    type_bytes(s, "\x1b");
    await_exit(s);
    EXPECT_TRUE(modes_restored(s)) << c.terminal.name;
  }
}

TEST(Glyphs, KeysTypedWhileTheTerminalIsAskedAreKeptInOrder) {
  Terminal c_locale{"C locale", "xterm-256color", "C"};
  SessionOptions options = on(c_locale, TIEMPORA_PATH);
  options.files = {{"tiempora.dta", data_file(full_fixture())}};
  ScopedSession s(options);
  type_bytes(s, "\r\r");  // before the program has asked anything: intro 2, then the menu
  EXPECT_TRUE(screen_shown(s, menu_screen()));
}

// A terminal that says where its cursor is only after the program stopped
// waiting: the late answer turns no page, though at row 1, column 1 it has
// the form of F3 with a modifier (ESC [ 1 ; 1 R); a real Shift-F3 after it
// does.
TEST(Glyphs, ALateAnswerOfTheTerminalIsNoKey) {
  SessionOptions options = on(Terminal{"C locale, a slow terminal", "xterm-256color", "C", false}, PAGER_PATH);
  options.args = {"text.txt"};
  options.files = {{"text.txt", numbered_lines(1, 60)}};
  ScopedSession s(options);
  ASSERT_TRUE(screen_shown(s, pager_screen(25, numbered_page(1, 24, MORE_PROMPT))));
  type_bytes(s, "\x1b[1;1R\x1b[1;2R");
  EXPECT_TRUE(screen_shown(s, pager_screen(25, numbered_page(25, 48, MORE_PROMPT))));
  type_bytes(s, "\x1b");
  await_exit(s);
  EXPECT_TRUE(screen_shown(s, pager_screen(25, numbered_page(25, 48, MORE_PROMPT)))) << "one page turned, not two";
}

// The viewer's frame where only the line-drawing set can draw it: single
// lines, and the shadow a blank in the shadow's colour (reverse video).
ScreenGrid in_line_drawing(ScreenGrid grid) {
  struct {
    char32_t from, to;
  } lines[] = {{U'╔', U'┌'}, {U'═', U'─'}, {U'╗', U'┐'}, {U'║', U'│'},
               {U'╠', U'├'}, {U'╣', U'┤'}, {U'╚', U'└'}, {U'╝', U'┘'}};
  for (GridCell& cell : grid.cells) {
    for (const auto& line : lines)
      if (cell.glyph == line.from) cell.glyph = line.to;
    if (cell.glyph == U'█') cell = GridCell{U' ', dos_attribute(cell.attribute >> 4, cell.attribute & 7)};
  }
  return grid;
}

TEST(Glyphs, FrameAndShadowOnTheLineDrawingSet) {
  for (const char* term : {"xterm-256color", "tmux-256color", "screen", "linux"}) {
    Terminal silent{term, term, "C", false};
    ScopedSession s(on(silent, TIEMPORA_PATH));
    EXPECT_TRUE(screen_shown(s, in_line_drawing(intro_1_screen()))) << term;
  }
}

TEST(Glyphs, MonochromeTerminalReversesTheLightPanelOnly) {
  for (const char* term : {"vt100", "vt220"}) {
    ScopedSession s(on(Terminal{term, term, "C.UTF-8"}, TIEMPORA_PATH));
    auto panel_stands_out = [](const ScreenGrid& grid) {
      const GridCell &screen = grid.at(1, 1), &panel = grid.at(6, 10), &frame = grid.at(4, 2);
      return panel.glyph == U' ' && (panel.unmapped & DEFAULT_REVERSED) && !(screen.unmapped & DEFAULT_REVERSED) &&
             frame.glyph == U'╔' && (frame.unmapped & DEFAULT_REVERSED);
    };
    EXPECT_TRUE(await_screen_where(s, panel_stands_out)) << term << "\n" << grid_text(current_screen(s));
  }
}
}  // namespace
