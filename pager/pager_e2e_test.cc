// The real pager in a pseudo-terminal, each screen compared whole.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "pager/test_screens.h"
#include "tests/harness/session.h"

namespace {

const std::vector<std::string> SECTION_VECTOR = {"ardel.exe", "ardel.exe", "two"};
const std::string FILE_NAME = "text.txt";

SessionOptions pager_options(const std::string& contents, int rows = 25) {
  SessionOptions options;
  options.program = PAGER_BINARY;
  options.args = {FILE_NAME};
  options.rows = rows;
  options.files = {{FILE_NAME, contents}};
  return options;
}

// One session for the length of a test.
struct Running {
  Session* session;
  explicit Running(const SessionOptions& options) : session(start_session(options)) {}
  ~Running() { end_session(session); }
};

int exit_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Text as the terminal shows what a program wrote before or after the
// console: the terminal's own colours.
ScreenGrid terminal_screen(int rows, const Rows& lines) {
  ScreenGrid grid = blank_grid(rows, 0);
  for (size_t i = 0; i < lines.size(); ++i) put_utf8(grid, 1, static_cast<int>(i) + 1, lines[i], 0);
  for (GridCell& cell : grid.cells) cell.unmapped = FOREGROUND_DEFAULT | BACKGROUND_DEFAULT;
  return grid;
}

// Control codes in what a program wrote, other than the escape sequences and
// line moves a terminal library sends: C0 codes but ESC, CR, LF, BS and TAB,
// DEL, and C1 codes written in UTF-8.
std::string stray_control_codes(const std::string& out) {
  std::string found;
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(out[i]);
    bool c0 = b < 0x20 && b != 0x1B && b != '\r' && b != '\n' && b != '\b' && b != '\t';
    bool c1 = b == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) >= 0x80 &&
              static_cast<unsigned char>(out[i + 1]) <= 0x9F;
    if (c0 || b == 0x7F || c1) found += "byte " + std::to_string(b) + " at " + std::to_string(i) + "; ";
  }
  return found;
}

// A walk through a file: keys typed, then the screen that must follow.
struct Step {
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
  std::string first;
  for (int b = 1; b < 16; ++b)
    if (b != '\t' && b != '\n') first += static_cast<char>(b);
  *contents = first + std::string(1, '\0') + "after NUL\r\n";
  rows->push_back(first);
  for (int high = 1; high < 16; ++high) {
    std::string row;
    for (int b = high * 16; b < high * 16 + 16; ++b)
      if (b != 26) row += static_cast<char>(b);
    *contents += row + "\r\n";
    rows->push_back(row);
  }
  *contents += "\x1a" "after the end\r\n";
  rows->push_back(END_PROMPT);
}

std::vector<Walk> walks() {
  std::string ruler;
  for (int i = 0; i < 8; ++i) ruler += "1234567890";
  const std::string digits100 = ruler + ruler.substr(0, 20);
  std::string bytes;
  Rows byte_rows;
  every_byte(&bytes, &byte_rows);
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
    Running run(pager_options(walk.contents, walk.rows));
    for (size_t i = 0; i < walk.steps.size(); ++i) {
      type_bytes(run.session, walk.steps[i].keys);
      ASSERT_EQ(await_screen(run.session, pager_screen(walk.rows, walk.steps[i].screen)), "") << "screen " << i + 1;
    }
    type_bytes(run.session, walk.last_keys);
    EXPECT_EQ(exit_code(await_exit(run.session)), 0);
    EXPECT_EQ(menu_program_args(run.session), SECTION_VECTOR);
    EXPECT_EQ(menu_program_fds(run.session), std::vector<int>{}) << "the file is not inherited";
    EXPECT_EQ(stray_control_codes(output_bytes(run.session)), "");
  }
}

TEST(PagerEndToEnd, FailedHandOffRestoresTheTerminalAndEnds) {
  SessionOptions options = pager_options("text\r\n");
  options.with_menu_program = false;
  Running run(options);
  ASSERT_EQ(await_screen(run.session, pager_screen(25, {"text", END_PROMPT})), "");
  type_bytes(run.session, " ");
  EXPECT_EQ(exit_code(await_exit(run.session)), 0);
  EXPECT_EQ(terminal_modes_difference(run.session), "");
  EXPECT_NE(output_bytes(run.session).find("pager: can't start the menu program ardel.exe"), std::string::npos);
}

TEST(PagerEndToEnd, CtrlCEndsAtOnceWithTheTerminalRestored) {
  for (const std::string& contents : {numbered_lines(1, 30), std::string("short\r\n")}) {
    Running run(pager_options(contents));
    settle(run.session);
    type_bytes(run.session, "\x03");
    EXPECT_EQ(exit_code(await_exit(run.session)), 130);
    EXPECT_EQ(terminal_modes_difference(run.session), "");
    EXPECT_EQ(menu_program_args(run.session), std::vector<std::string>{}) << "no hand-off";
  }
}

TEST(PagerEndToEnd, FileThatCannotBeShownIsReportedBeforeTheHandOff) {
  const std::string no_menu = "pager: can't start the menu program ardel.exe: No such file or directory";
  const std::string missing = "pager: missing.txt: No such file or directory";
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SessionOptions options;
    options.program = PAGER_BINARY;
    options.args = c.args;
    options.with_menu_program = c.with_menu_program;
    Running run(options);
    EXPECT_EQ(exit_code(await_exit(run.session)), c.status);
    EXPECT_EQ(await_screen(run.session, terminal_screen(25, c.screen)), "");
    EXPECT_EQ(stray_control_codes(output_bytes(run.session)), "");
    EXPECT_EQ(menu_program_args(run.session), c.with_menu_program ? SECTION_VECTOR : std::vector<std::string>{});
    EXPECT_EQ(terminal_modes_difference(run.session), "");
  }
}

TEST(PagerEndToEnd, NoTerminalCannotLocateTheScreen) {
  SessionOptions options = pager_options("text\r\n");
  PlainRun run = run_without_terminal(options);
  EXPECT_EQ(exit_code(run.status), 1);
  EXPECT_EQ(run.out, "Can't locate screen RAM.\n");
  EXPECT_EQ(run.err, "pager: needs a terminal: standard input and output must both be one\n");
  EXPECT_EQ(run.menu_args, std::vector<std::string>{}) << "no hand-off";
}

}  // namespace
