// The real pager in a pseudo-terminal, each screen compared whole.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/harness/screen_assert.h"
#include "tests/harness/session.h"
#include "tests/model/menu_program.h"
#include "tests/model/pager_screens.h"
#include "tests/support/files.h"

namespace {

const std::string FILE_NAME = "text.txt";

// Tests may still change the returned options, since nothing starts until a ScopedSession is made
// from them.
SessionOptions pager_options(const std::string& contents, int rows = 25) {
  SessionOptions options;
  options.program = PAGER_PATH;
  options.args = {FILE_NAME};
  options.rows = rows;
  options.files = {{FILE_NAME, contents}};
  return options;
}

// Text as the terminal shows what a program wrote before or after the
// console: the terminal's own colours.
ScreenGrid terminal_screen(int rows, const Rows& lines) {
  ScreenGrid grid = blank_grid(rows, 0);
  for (size_t i = 0; i < lines.size(); ++i) put_utf8(grid, 1, static_cast<int>(i) + 1, lines[i], 0);
  // Blank cells are marked too, because screens are compared cell by cell with their colours.
  for (GridCell& cell : grid.cells) cell.unmapped = FOREGROUND_DEFAULT | BACKGROUND_DEFAULT;
  return grid;
}

// A walk through a file: keys typed, then the screen that must follow.
struct Step {
  // Empty for a first step, whose screen appears without a key.
  std::string keys;
  Rows screen;
};

struct Walk {
  const char* what;
  std::string contents;
  int rows;
  std::vector<Step> steps;
  std::string last_keys;  // end the paging
};

// Every byte 0 to 255 on its own row of sixteen. Tab and newline have rows
// of their own elsewhere; NUL ends its row, byte 26 the file.
void every_byte(std::string* contents, Rows* rows) {
  // Bytes 1 to 15 without tab and newline make 13 characters. The CR among them is followed by
  // byte 14, so it is a lone CR and stays on the row.
  std::string first;
  for (int b = 1; b < 16; ++b)
    if (b != '\t' && b != '\n') first += static_cast<char>(b);
  *contents = first + std::string(1, '\0') + "after NUL\r\n";
  rows->push_back(first);
  // Fifteen rows of 16 characters, the first one short because byte 26 is left out. With the row
  // above and the prompt they take 17 rows, so one screen holds them.
  for (int high = 1; high < 16; ++high) {
    std::string row;
    for (int b = high * 16; b < high * 16 + 16; ++b)
      if (b != 26) row += static_cast<char>(b);
    *contents += row + "\r\n";
    rows->push_back(row);
  }
  *contents += "\x1a" "after the end\r\n";
  // The prompt comes straight after the last row of bytes: the text behind byte 26 must not be
  // shown.
  rows->push_back(END_PROMPT);
}

std::vector<Walk> walks() {
  std::string ruler;
  for (int i = 0; i < 8; ++i) ruler += "1234567890";
  // Read as pieces of 82 and 18 characters, of which a row shows at most 79. Characters 80 to 82
  // are therefore missing from the screen, and the next row starts at index 82, with the digit 3.
  const std::string digits100 = ruler + ruler.substr(0, 20);
  std::string bytes;
  Rows byte_rows;
  every_byte(&bytes, &byte_rows);
  // The prompt takes the last row, so 25 rows page 24 lines and 40 rows page 39. A file of exactly
  // 24 lines still stops at the More prompt, then shows the End prompt alone. Cursor and function
  // keys arrive as several bytes that usually begin with Escape; they must turn one page, not end
  // the paging.
  return {
      {"empty file", "", 25, {{"", {END_PROMPT}}}, " "},
      {"exactly one page", numbered_lines(1, 24), 25,
       {{"", numbered_page(1, 24, MORE_PROMPT)}, {" ", {END_PROMPT}}}, "x"},
      {"Escape leaves the page", numbered_lines(1, 60), 25,
       {{"", numbered_page(1, 24, MORE_PROMPT)}, {"\r", numbered_page(25, 48, MORE_PROMPT)}}, "\x1b"},
      {"a cursor key is one key", numbered_lines(1, 60), 25,
       {{"", numbered_page(1, 24, MORE_PROMPT)},
        {key_bytes("kcud1"), numbered_page(25, 48, MORE_PROMPT)},
        {key_bytes("kf1"), numbered_page(49, 60, END_PROMPT)}},
       key_bytes("kcuu1")},
      {"a taller screen", numbered_lines(1, 50), 40,
       {{"", numbered_page(1, 39, MORE_PROMPT)}, {" ", numbered_page(40, 50, END_PROMPT)}}, " "},
      {"tabs, long lines and control bytes",
       "\tleading tab\r\n\t\ttwo tabs\r\n" + ruler.substr(0, 72) + "\tcut\r\nbefore newline\t\r\n" + digits100 +
           "\r\nCR LF\r\nlone\rCR\r\nform\ffeed\r\nend\x1ahidden\r\nnot shown\r\n",
       25,
       {{"",
         {"        leading tab", "                two tabs", ruler.substr(0, 72), "before newline",
          digits100.substr(0, 79), digits100.substr(82), "CR LF", "lone\rCR", "form\ffeed", "end", END_PROMPT}}},
       " "},
      {"every byte", bytes, 25, {{"", byte_rows}}, " "},
  };
}

TEST(PagerEndToEnd, PagesThroughFilesAndHandsOff) {
  for (const Walk& walk : walks()) {
    SCOPED_TRACE(walk.what);
    ScopedSession run(pager_options(walk.contents, walk.rows));
    for (size_t i = 0; i < walk.steps.size(); ++i) {
      type_bytes(run, walk.steps[i].keys);
      // Stops the test at the first wrong screen, as later keys would then act on a page the walk
      // doesn't expect.
      ASSERT_EQ(await_screen(run, pager_screen(walk.rows, walk.steps[i].screen)), "") << "screen " << i + 1;
    }
    type_bytes(run, walk.last_keys);
    // The menu program has taken the pager's place by now, so this status is the one it ends with.
    EXPECT_TRUE(exited_with(await_exit(run), 0));
    EXPECT_EQ(menu_program_args(run), SECTION_ARGS);
    EXPECT_EQ(menu_program_fds(run), std::vector<int>{}) << "the file is not inherited";
    EXPECT_EQ(stray_control_codes(output_bytes(run)), "");
  }
}

// The text of a screen row, without its trailing blanks.
std::string row_words(const ScreenGrid& grid, int row) {
  std::string text = row_text(grid, row);
  // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
  // erased.
  return text.erase(text.find_last_not_of(' ') + 1);
}

// The test for an empty row is needed: a search in one also gives npos, and blank rows would count
// as underlines.
bool underline(const std::string& row) { return !row.empty() && row.find_first_not_of("-=") == std::string::npos; }

// A page may end only where a paragraph or table does (its last row or the
// next page's first is blank), and never with a heading whose text follows.
std::string bad_break(const Rows& lines, size_t next) {
  // `next` is the index of the next page's first row. It must be above 0 and below lines.size(),
  // which the caller's loop ensures.
  if (!lines[next - 1].empty() && !lines[next].empty()) return "inside a paragraph";
  // Passes over blank rows at the foot of the page, so a title, its underline and a blank row
  // before the break still count as a heading cut off from its text.
  size_t last = next - 1;
  while (last > 0 && lines[last].empty()) --last;
  if (underline(lines[last]) || (last + 1 < lines.size() && underline(lines[last + 1]))) return "after a heading";
  return "";
}

// The shipped sample paged whole at 80 × 25 and 80 × 24, each page compared.
TEST(PagerEndToEnd, ShippedSampleBreaksPagesBetweenParagraphs) {
  const std::string text = read_file(SAMPLE_TEXT);
  for (int rows : {25, 24}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    const std::vector<ScreenGrid> pages = pager_pages(text, rows);
    // At least three pages, so that there are breaks to judge.
    ASSERT_GT(pages.size(), 2u);
    Rows lines;  // the file's rows, page after page
    // Takes the text rows back from the expected pages, already wrapped and cut as the screen
    // shows them. The last page may be short, so its prompt ends the loop before the row count
    // does.
    for (const ScreenGrid& page : pages)
      for (int row = 1; row < rows && row_words(page, row).rfind("... Press Any Key", 0) != 0; ++row)
        lines.push_back(row_words(page, row));
    // Pages before the last are full, so the breaks fall at multiples of this: 24, 48 and on for
    // 25 rows, 23, 46 and on for 24.
    const size_t per_page = static_cast<size_t>(rows) - 1;
    for (size_t next = per_page; next < lines.size(); next += per_page)
      EXPECT_EQ(bad_break(lines, next), "") << "page ending at line " << next;

    ScopedSession run(pager_options(text, rows));
    // The breaks above were judged on the model's pages; this shows that the real pager draws the
    // same ones. The key after the last page ends it.
    for (const ScreenGrid& page : pages) {
      ASSERT_EQ(await_screen(run, page), "");
      type_bytes(run, " ");
    }
    EXPECT_TRUE(exited_with(await_exit(run), 0));
  }
}

TEST(PagerEndToEnd, FailedHandOffRestoresTheTerminalAndEnds) {
  SessionOptions options = pager_options("text\r\n");
  options.with_menu_program = false;
  ScopedSession run(options);
  ASSERT_EQ(await_screen(run, pager_screen(25, {"text", END_PROMPT})), "");
  type_bytes(run, " ");
  // No menu program replaced the pager, so this 0 is its own status for a finished paging.
  EXPECT_TRUE(exited_with(await_exit(run), 0));
  EXPECT_EQ(terminal_modes_difference(run), "");
  EXPECT_NE(output_bytes(run).find("pager: can't start the menu program ardel.exe"), std::string::npos);
}

// Also where the terminal is not the session's controlling terminal (started
// under setsid), which raises no signal for Ctrl-C.
TEST(PagerEndToEnd, CtrlCEndsAtOnceWithTheTerminalRestored) {
  for (bool own_session : {false, true}) {
    // Thirty lines wait at the More prompt and the short text at the End prompt, so Ctrl-C is
    // tried at both.
    for (const std::string& contents : {numbered_lines(1, 30), std::string("short\r\n")}) {
      SCOPED_TRACE(own_session ? "under setsid" : "on its controlling terminal");
      SessionOptions options = pager_options(contents);
      if (own_session) {
        // The pager's path must go into the arguments before `program` is overwritten. The command
        // becomes setsid -w, the pager, text.txt; -w makes setsid wait and pass on the pager's
        // exit status.
        options.args.insert(options.args.begin(), {"-w", options.program});
        options.program = "/usr/bin/setsid";
      }
      ScopedSession run(options);
      // Both prompts contain these words. Waiting for them makes sure the key reaches a pager that
      // is already at its prompt.
      ASSERT_TRUE(await_screen_where(run, [](const ScreenGrid& shown) {
        return grid_text(shown).find("... Press Any Key") != std::string::npos;
      }));
      type_bytes(run, "\x03");
      // 130 is 128 plus 2, the number of SIGINT, given here as an ordinary exit status.
      EXPECT_TRUE(exited_with(await_exit(run), 130));
      EXPECT_EQ(terminal_modes_difference(run), "");
      EXPECT_EQ(menu_program_args(run), std::vector<std::string>{}) << "no hand-off";
    }
  }
}

TEST(PagerEndToEnd, FileThatCannotBeShownIsReportedBeforeTheHandOff) {
  const std::string no_menu = "pager: can't start the menu program ardel.exe: No such file or directory";
  const std::string missing = "pager: missing.txt: No such file or directory";
  // `status` is the menu program's 0 where there is one. The pager's own 1 or 2 comes out only
  // when the hand-off fails.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool with_menu_program;
    Rows screen;
    int status;
  } cases[] = {
      {"missing file", {"missing.txt"}, true, {"Can't find file missing.txt", missing}, 0},
      {"a directory", {"."}, true, {"Can't find file .", "pager: .: Is a directory"}, 0},
      {"no argument", {}, true, {"usage: pager FILE"}, 0},
      {"missing file, no menu", {"missing.txt"}, false, {"Can't find file missing.txt", missing, no_menu}, 1},
      {"a directory, no menu", {"."}, false, {"Can't find file .", "pager: .: Is a directory", no_menu}, 1},
      {"no argument, no menu", {}, false, {"usage: pager FILE", no_menu}, 2},
      {"control bytes in the path", {"a\x1b[2Jb\x07\xc2\x9b"}, true,
       {"Can't find file a\\x1B[2Jb\\x07\\xC2\\x9B", "pager: a\\x1B[2Jb\\x07\\xC2\\x9B: No such file or directory"}, 0},
      // A right-to-left override would show the name's end first.
      {"bidirectional controls in the path", {"notes\u202Etxt.exe\u2066"}, true,
       {"Can't find file notes\\u202Etxt.exe\\u2066", "pager: notes\\u202Etxt.exe\\u2066: No such file or directory"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SessionOptions options;
    options.program = PAGER_PATH;
    options.args = c.args;
    options.with_menu_program = c.with_menu_program;
    ScopedSession run(options);
    EXPECT_TRUE(exited_with(await_exit(run), c.status));
    // Standard output and standard error share this terminal, so the rows also check the order of
    // the messages. Default colours show that the blue screen was not left behind.
    EXPECT_EQ(await_screen(run, terminal_screen(25, c.screen)), "");
    EXPECT_EQ(stray_control_codes(output_bytes(run)), "");
    EXPECT_EQ(menu_program_args(run), c.with_menu_program ? SECTION_ARGS : std::vector<std::string>{});
    EXPECT_EQ(terminal_modes_difference(run), "");
  }
}

// Unlike a file that can't be read, a missing terminal ends the pager without trying the menu
// program, so the 1 is the pager's own. The two outputs are kept apart here, so each message is
// checked on its own stream.
TEST(PagerEndToEnd, NoTerminalCannotLocateTheScreen) {
  SessionOptions options = pager_options("text\r\n");
  PlainRun run = run_without_terminal(options);
  EXPECT_TRUE(exited_with(run.status, 1));
  EXPECT_EQ(run.out, "Can't locate screen RAM.\n");
  EXPECT_EQ(run.err, "pager: needs a terminal: standard input and output must both be one\n");
  EXPECT_EQ(run.menu_args, std::vector<std::string>{}) << "no hand-off";
}

}  // namespace
