// The demo folder: its menu starts both programs, and every way back from
// them lands at the menu again, told which argument vector it got.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/model/pager_screens.h"
#include "tests/harness/screen_assert.h"
#include "tiempora/test_support.h"

namespace fs = std::filesystem;

namespace {
std::vector<std::string> menu_text(const std::string& came) {
  return {"", "SPANISH VERBS, demo menu (" + came + ")", "", "  1  The tense forms (tiempora)",
          "  2  Read the sample text (pager)", "  q  Quit", "Your choice: "};
}
const std::string STARTED = "started directly";
const std::string SECTION = "back with the section vector: ardel.exe ardel.exe two";
const std::string PLAIN = "back with the plain vector: ardel.exe ardel.exe";

// The terminal's own screen, with the lines the menu wrote from the top, in
// the terminal's default colours.
ScreenGrid terminal_lines(const std::vector<std::string>& lines) {
  ScreenGrid grid = blank_grid(25, 0);
  for (GridCell& cell : grid.cells) cell.unmapped = FOREGROUND_DEFAULT | BACKGROUND_DEFAULT;
  for (size_t row = 0; row < lines.size(); ++row)
    for (size_t column = 0; column < lines[row].size(); ++column)
      grid.at(static_cast<int>(column) + 1, static_cast<int>(row) + 1).glyph = static_cast<unsigned char>(lines[row][column]);
  return grid;
}

// The menu on a clear screen, as it draws itself each time it starts.
ScreenGrid menu_screen(const std::string& came) { return terminal_lines(menu_text(came)); }

// The demo folder as the build lays it out, in the session's folder, with a
// sample text of 30 numbered lines.
SessionOptions demo_session() {
  SessionOptions options;
  options.program = "./ardel.exe";
  options.copy_of = DEMO_DIR;
  options.with_menu_program = false;
  options.files = {{"sample.txt", numbered_lines(1, 30)}};
  return options;
}

TEST(Demo, EveryHandOffComesBackToTheMenu) {
  ScopedSession s(demo_session());
  ASSERT_TRUE(screen_shown(s, menu_screen(STARTED)));

  type_bytes(s, "1\r");
  ASSERT_TRUE(screen_shown(s, intro_1_screen()));
  type_bytes(s, "\r\ra");
  ASSERT_TRUE(screen_shown(s, form_screen('A', record_texts(read_file(DEMO_DIR "/tiempora.dta"), 0))));
  type_bytes(s, "\r\x1b");  // from a later tense menu: the plain vector
  ASSERT_TRUE(screen_shown(s, menu_screen(PLAIN)));

  type_bytes(s, "2\r");
  ASSERT_TRUE(screen_shown(s, pager_screen(25, numbered_page(1, 24, MORE_PROMPT))));
  type_bytes(s, "\x1b");
  ASSERT_TRUE(screen_shown(s, menu_screen(SECTION)));

  type_bytes(s, "q\r");
  int status = await_exit(s);
  EXPECT_TRUE(exited_with(status, 0)) << status;
  EXPECT_TRUE(modes_restored(s));
}

// Escape on the viewer's second screen, and the end of the sample text.
TEST(Demo, TheSectionVectorFromBothPrograms) {
  struct Case {
    const char* choice;
    const char* keys;
  };
  for (Case c : {Case{"1", "\r\x1b"}, Case{"2", " \r"}}) {
    SCOPED_TRACE(c.choice);
    ScopedSession s(demo_session());
    ASSERT_TRUE(screen_shown(s, menu_screen(STARTED)));
    type_bytes(s, std::string(c.choice) + "\r");
    settle(s);
    type_bytes(s, c.keys);
    EXPECT_TRUE(screen_shown(s, menu_screen(SECTION)));
  }
}

TEST(Demo, OtherAnswersAskAgainAndTheEndOfInputQuits) {
  ScopedSession s(demo_session());
  std::vector<std::string> lines = menu_text(STARTED);
  ASSERT_TRUE(screen_shown(s, terminal_lines(lines)));
  for (std::string choice : {"3", "; ./tiempora", "11"}) {
    type_bytes(s, choice + "\r");
    lines.back() += choice;
    lines.insert(lines.end(), {"Type 1, 2 or q.", "Your choice: "});
    ASSERT_TRUE(screen_shown(s, terminal_lines(lines)));
  }
  type_bytes(s, "\x04");
  int status = await_exit(s);
  EXPECT_TRUE(exited_with(status, 0)) << status;
  EXPECT_TRUE(modes_restored(s));
}

TEST(Demo, TheBuildLaysOutTheFolder) {
  EXPECT_EQ(read_file(DEMO_DIR "/sample.txt"), read_file(SAMPLE_TEXT));
  EXPECT_NE(fs::status(DEMO_DIR "/ardel.exe").permissions() & fs::perms::owner_exec, fs::perms::none);
  for (const char* name : {"tiempora", "pager", "tiempora.dta"})
    EXPECT_TRUE(fs::is_regular_file(fs::path(DEMO_DIR) / name)) << name;
}
}  // namespace
