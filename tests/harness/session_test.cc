/*
 * Runs short /bin/sh scripts through the session functions and compares the decoded screen, wait
 * status, raw output or terminal modes with values written out by hand. A typical test builds its
 * options with shell(), puts the expected text on untouched_screen() and waits for the two to
 * match. Text goes in with put_default where the script set no colour, and with put_utf8 and an
 * attribute where it did. ScopedSession ends its session even when an ASSERT returns early; the
 * other sessions need their end_session call.
 */
#include "tests/harness/session.h"
#include "tests/harness/screen_assert.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

// Grey on black that a script asked for with 37;40, which decodes differently from text left in
// the terminal's own colours.
const uint8_t GREY = dos_attribute(7, 0);
// The attribute is 0 because dos_cell gives a default colour the number 0 and records it in the
// flags instead.
const GridCell TERMINAL_DEFAULT_BLANK{U' ', 0, FOREGROUND_DEFAULT | BACKGROUND_DEFAULT};

// The script is one argument to sh -c, so "\\033" in a test reaches the shell's printf as \033,
// which turns it into ESC.
SessionOptions shell(const std::string& script) {
  SessionOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", script};
  return options;
}

ScreenGrid untouched_screen(int rows = 25) {
  ScreenGrid grid = blank_grid(rows, 0);
  for (GridCell& cell : grid.cells) cell = TERMINAL_DEFAULT_BLANK;
  return grid;
}

// Text the program wrote in the terminal's default colours.
void put_default(ScreenGrid& grid, int column, int row, const std::string& text) {
  // Attribute 0 alone would mean black on black; the flags added below make it the default
  // colours.
  put_utf8(grid, column, row, text, 0);
  // The loop counts bytes: "aéb╔c" fills 5 cells but flags 8. The grid must therefore already be
  // in default colours to the right of the text, as untouched_screen() is.
  for (int c = column; c < column + static_cast<int>(text.size()) && c <= 80; ++c)
    grid.at(c, row).unmapped = FOREGROUND_DEFAULT | BACKGROUND_DEFAULT;
}

TEST(Session, ShowsWhatTheProgramDrew) {
  Session* s = start_session(shell("printf 'Hola\\033[1;33;44m\\342\\225\\224 \\033[0m\\033[3;78H\\033[37;40mabcd'"));
  ScreenGrid expected = untouched_screen();
  put_default(expected, 1, 1, "Hola");
  // Bold ANSI yellow (33) is DOS 6, plus 8 for bold, so 14; ANSI blue (44) is DOS 1.
  put_utf8(expected, 5, 1, "╔ ", dos_attribute(14, 1));
  put_utf8(expected, 78, 3, "abcd", GREY);
  EXPECT_TRUE(screen_shown(s, expected));
  EXPECT_EQ(await_exit(s), 0);
  // The decoded grid keeps no escape sequences, so this shows that the raw bytes are kept as well.
  EXPECT_NE(output_bytes(s).find("\x1b[1;33;44m"), std::string::npos);
  end_session(s);
}

// The kernel may pass a write on in pieces that cut a character in two: the
// terminal shows the character whole, and nothing after it moves.
TEST(Session, ACharacterCutBetweenTwoReadsShowsWhole) {
  // The pauses split é (303 251) after its first byte and ╔ (342 225 224) after its second, so the
  // pieces arrive in separate reads.
  Session* s = start_session(shell("printf 'a\\303'; sleep 0.3; printf '\\251b\\342\\225'; sleep 0.3; "
                                   "printf '\\224c\\r\\nd'"));
  ScreenGrid expected = untouched_screen();
  put_default(expected, 1, 1, "aéb╔c");
  put_default(expected, 1, 2, "d");
  EXPECT_TRUE(screen_shown(s, expected));
  end_session(s);
}

TEST(Session, FolderHoldsTheFixturesAndTheMenuProgram) {
  // The && starts ardel.exe only if cat found the fixture, and both relative paths work only if
  // the session's folder is the current one.
  SessionOptions options = shell("cat notes/a.txt && ./ardel.exe uno 'dos tres'");
  options.files = {{"notes/a.txt", "fixture"}};
  Session* s = start_session(options);
  // Copied now, because the session is gone when the folder's removal is checked at the end.
  std::string dir = session_dir(s);
  EXPECT_EQ(menu_program_args(s), (std::vector<std::string>{"./ardel.exe", "uno", "dos tres"}));
  EXPECT_EQ(menu_program_fds(s), std::vector<int>{});
  ScreenGrid expected = untouched_screen();
  put_default(expected, 1, 1, "fixture");
  EXPECT_TRUE(screen_shown(s, expected));
  EXPECT_EQ(WEXITSTATUS(await_exit(s)), 0);
  end_session(s);
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(Session, WithoutMenuProgramTheFolderHasNone) {
  SessionOptions options = shell("test -e ardel.exe");
  options.with_menu_program = false;
  Session* s = start_session(options);
  EXPECT_EQ(WEXITSTATUS(await_exit(s)), 1);
  EXPECT_TRUE(menu_program_args(s).empty());
  end_session(s);
}

TEST(Session, EnvironmentNamesTheTerminalAndLocale) {
  // ${NAME-none} prints none only for an unset variable; one set to an empty string would print
  // nothing.
  SessionOptions options = shell("printf '%s|%s|%s|%s|%s' \"$TERM\" \"$LANG\" \"${LC_ALL-none}\" \"${LINES-none}\" \"$EXTRA\"");
  options.env = {"EXTRA=yes"};
  Session* s = start_session(options);
  ScreenGrid expected = untouched_screen();
  put_default(expected, 1, 1, "xterm-256color|C.UTF-8|none|none|yes");  // the defaults
  EXPECT_TRUE(screen_shown(s, expected));
  end_session(s);
}

TEST(Session, TestsChooseTheTerminalLocaleAndSize) {
  struct Case {
    const char* term;
    const char* lang;
    std::vector<std::string> env;
    int rows;
    const char* shown;
  } cases[] = {
      {"linux", "C", {}, 24, "linux|C|none|24 80"},
      {"xterm-256color", "C.UTF-8", {"TERM=vt100", "LANG=POSIX", "LC_ALL=C"}, 40, "vt100|POSIX|C|40 80"},
      {"", "", {}, 25, "unset|unset|none|25 80"},
      {"dumb", "C.UTF-8", {"LANG"}, 25, "dumb|unset|none|25 80"},
  };
  for (const Case& c : cases) {
    // stty size prints rows before columns, so 24 rows show as "24 80". In the second case the env
    // entries win over term and lang.
    SessionOptions options = shell("printf '%s|%s|%s|%s' \"${TERM-unset}\" \"${LANG-unset}\" \"${LC_ALL-none}\" \"$(stty size)\"");
    options.term = c.term;
    options.lang = c.lang;
    options.env = c.env;
    options.rows = c.rows;
    ScopedSession s(options);
    ScreenGrid expected = untouched_screen(c.rows);
    put_default(expected, 1, 1, c.shown);
    EXPECT_TRUE(screen_shown(s, expected)) << c.shown;
  }
}

TEST(Session, StartsOnWhatTheShellLeftOnTheScreen) {
  // The shell's lines stay and the program starts below them; its tab stops
  // are every 4 columns instead of 8.
  SessionOptions options = shell("printf 'a\\tb\\n'");
  // ESC [3g clears all tab stops; the loop then moves to columns 5, 9 and so on up to 77 and sets
  // one at each. The final CR returns to column 1, so the program's tab goes from column 2 to 5.
  options.screen_before = "$ ls\nnotes.txt\n\x1b[3g";
  for (int column = 5; column < 80; column += 4) options.screen_before += "\x1b[" + std::to_string(column) + "G\x1bH";
  options.screen_before += "\r";
  ScopedSession s(options);
  ScreenGrid expected = untouched_screen();
  put_default(expected, 1, 1, "$ ls");
  put_default(expected, 1, 2, "notes.txt");
  put_default(expected, 1, 3, "a   b");
  EXPECT_TRUE(screen_shown(s, expected));
  // The line discipline turned each LF into CR LF. rfind with position 0 tests for a prefix.
  EXPECT_EQ(output_bytes(s).rfind("$ ls\r\nnotes.txt\r\n", 0), 0u);
}

TEST(Session, TheTerminalAnswersTheProgramsQueriesUnlessToldNot) {
  // Where is the cursor after one two-byte character? A UTF-8 terminal says
  // column 2; one that never answers says nothing before the program gives up.
  for (bool answers : {true, false}) {
    // With min 0 time 5 a read gives up after half a second. The full answer, ESC [1;2R, is the
    // six bytes dd asks for, and od prints its ESC as 033. The CR before the result makes it
    // overwrite the é.
    SessionOptions options = shell("old=$(stty -g); stty raw -echo min 0 time 5; printf '\\303\\251\\033[6n'; "
                                   "reply=$(dd bs=6 count=1 2>/dev/null | od -An -c | tr -d ' '); stty \"$old\"; printf '\\r[%s]' \"$reply\"");
    options.answers_queries = answers;
    ScopedSession s(options);
    ScreenGrid expected = untouched_screen();
    put_default(expected, 1, 1, answers ? "[033[1;2R]" : "[]");
    EXPECT_TRUE(screen_shown(s, expected)) << answers;
  }
}

TEST(Session, TypedBytesReachTheProgram) {
  Session* s = start_session(shell("read line; printf '[%s]' \"$line\""));
  // CR is what Enter sends; the line discipline turns it into the LF that ends read. It also
  // echoes the typed text, which is row 1, while row 2 is the program's own output.
  type_bytes(s, "abc\r");
  ScreenGrid expected = untouched_screen();
  put_default(expected, 1, 1, "abc");
  put_default(expected, 1, 2, "[abc]");
  EXPECT_TRUE(screen_shown(s, expected));
  EXPECT_EQ(await_exit(s), 0);
  end_session(s);
}

TEST(Session, KeyBytesAreWhatTheTerminalSends) {
  struct Case {
    const char* capability;
    const char* bytes;
  } cases[] = {
      {"kcuu1", "\x1b[A"}, {"kcud1", "\x1b[B"},  {"kcub1", "\x1b[D"},   {"kcuf1", "\x1b[C"},
      {"khome", "\x1b[H"}, {"kend", "\x1b[F"},   {"kf1", "\x1bOP"},     {"kf12", "\x1b[24~"},
      {"kich1", "\x1b[2~"}, {"kdch1", "\x1b[3~"}, {"knp", "\x1b[6~"},
  };
  // The cursor keys, Home and End come back with ESC [, while F1 keeps its ESC O form, which does
  // not depend on the cursor key mode.
  for (const Case& c : cases) EXPECT_EQ(key_bytes(c.capability), c.bytes) << c.capability;
  EXPECT_EQ(terminfo_string("kcuu1"), "\x1bOA");
  EXPECT_THROW(key_bytes("nosuchkey"), std::invalid_argument);
}

TEST(Session, TypedKeysFollowTheCursorKeyMode) {
  // The program reads three bytes raw and shows them in hex.
  const char* reader = "old=$(stty -g); stty raw -echo; printf 'ready\\r\\n'; dd bs=3 count=1 2>/dev/null | od -An -tx1; "
      "stty \"$old\"";
  struct Case {
    const char* mode;
    const char* shown;
  } cases[] = {{"", " 1b 5b 41"}, {"printf '\\033[?1h'; ", " 1b 4f 41"}};
  for (const Case& c : cases) {
    ScopedSession s(shell(std::string(c.mode) + reader));
    ScreenGrid ready = untouched_screen();
    put_default(ready, 1, 1, "ready");
    // The key must wait for this line: by then the terminal is raw, and the emulator has seen any
    // mode switch that decides which form type_key sends.
    ASSERT_TRUE(screen_shown(s, ready));
    type_key(s, "kcuu1");
    EXPECT_EQ(await_exit(s), 0);
    // od prints a space and two digits for each byte, so three bytes take the first 9 columns.
    EXPECT_EQ(row_text(current_screen(s), 2).substr(0, 9), c.shown) << c.mode;
  }
}

TEST(Session, ExitStatusAndSignals) {
  {
    ScopedSession s(shell("exit 3"));
    int status = await_exit(s);
    EXPECT_TRUE(exited_with(status, 3));
  }
  // exec puts sleep in the shell's own process, so the signal reaches the process whose status is
  // awaited.
  ScopedSession s(shell("echo ready; exec sleep 100"));
  ScreenGrid ready = untouched_screen();
  put_default(ready, 1, 1, "ready");
  ASSERT_TRUE(screen_shown(s, ready));
  signal_program(s, SIGTERM);
  int status = await_exit(s);
  EXPECT_TRUE(died_by(status, SIGTERM));
}

TEST(Session, AStoppedProgramMeetsTheShellsModesAndLines) {
  // The shell stops itself while the terminal is raw. Once continued, it would print -icanon if
  // the raw modes were still set; icanon shows that shell_takes_terminal put the old ones back.
  ScopedSession s(shell("stty raw -echo; printf 'ready\\r\\n'; kill -STOP $$; stty -a | tr ' ;' '\\n\\n' | grep -x -- '-*icanon'"));
  ASSERT_TRUE(await_stopped(s));
  shell_takes_terminal(s, "[1]+  Stopped\n");
  signal_program(s, SIGCONT);
  EXPECT_EQ(await_exit(s), 0);
  ScreenGrid expected = untouched_screen();
  put_default(expected, 1, 1, "ready");
  put_default(expected, 1, 2, "[1]+  Stopped");
  put_default(expected, 1, 3, "icanon");
  EXPECT_TRUE(screen_shown(s, expected));
}

// A program that ignores every signal but SIGKILL and never ends by itself:
// after end_session it is gone, and no zombie of it is left.
TEST(Session, EndingKillsAProgramStillRunning) {
  // Ignored signals stay ignored across exec and the process id stays the same, so the number
  // printed is that of the sleep.
  Session* s = start_session(shell("trap '' HUP INT QUIT TERM; echo $$; exec sleep infinity"));
  pid_t pid = 0;
  ASSERT_TRUE(await_screen_where(s, [&](const ScreenGrid& grid) {
    pid = static_cast<pid_t>(std::atoi(row_text(grid, 1).c_str()));
    return pid > 0;
  })) << "the program never said its process id";
  ASSERT_EQ(kill(pid, 0), 0) << "running before the end";
  alarm(30);  // an end_session that waited for the program ends this test instead of hanging
  end_session(s);
  alarm(0);
  errno = 0;
  // Signal 0 only asks whether the process exists. A zombie still counts as existing, so ESRCH
  // proves that it was reaped too.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH) << "process " << pid << " still exists";
}

TEST(Session, ResizeReachesTheProgramAndTheScreen) {
  // read holds the script back until the resize is done; otherwise stty could print the old size.
  // The echoed Enter leaves row 1 empty.
  Session* s = start_session(shell("read x; stty size"));
  resize_terminal(s, 30, 100);
  type_bytes(s, "\r");
  ScreenGrid expected = untouched_screen(30);
  put_default(expected, 1, 2, "30 100");
  EXPECT_TRUE(screen_shown(s, expected));
  end_session(s);
}

TEST(Session, BellsCountOnlyRealBells) {
  // The BEL ending a title sequence is no bell.
  Session* s = start_session(shell("printf 'a\\a\\033]0;title\\a\\ab'"));
  // Counting starts only after the program has ended. It sends three BEL bytes, and the second one
  // closes the title.
  await_exit(s);
  EXPECT_EQ(bells_rung(s), 2);
  end_session(s);
}

TEST(Session, StrayControlCodesAreFound) {
  struct Case {
    std::string output;
    bool bells_allowed;
    const char* found;
  } cases[] = {
      {"\x1b[1;1H\x1b[33mA\r\n\b\tB\xE2\x95\x94", false, ""},
      {"a\x07", false, "byte 7 at 1\n"},
      {"a\x07", true, ""},
      {std::string("\x00\x0e", 2), false, "byte 0 at 0\nbyte 14 at 1\n"},
      {"\x7f", false, "byte 127 at 0\n"},
      {"\xC2\x9B" "2J\xC2\xA2", false, "byte 194 at 0\n"},  // CSI as UTF-8; the cent sign is fine
  };
  // Positions count from 0, and a C1 control is reported by its lead byte, 194 (C2). The case with
  // a NUL gives its length, since the literal would otherwise end there.
  for (const Case& c : cases) EXPECT_EQ(stray_control_codes(c.output, c.bells_allowed), c.found) << c.output;
}

TEST(Session, TerminalModesLeftChangedAreReported) {
  // The first script undoes what it changes. For the others a part of the report is enough, since
  // one stty call can change several fields.
  struct Case {
    const char* script;
    const char* report;  // a part of it; empty: nothing may be reported
  } cases[] = {
      {"printf '\\033[?1049h\\033[?25l\\033[?1h\\033=\\033[1;31m\\033[?1000h"
       "\\033[m\\033[?1000l\\033>\\033[?1l\\033[?25h\\033[?1049l'; old=$(stty -g); stty raw; stty \"$old\"",
       ""},
      {"stty raw", "c_lflag"},
      {"stty min 0 time 5 -icanon", "c_cc[6] 1 before, 0 after"},
      {"printf '\\033[?1049h'", "alternate screen still on\n"},
      {"printf '\\033[?25l'", "cursor still hidden\n"},
      {"printf '\\033[?1000h'", "mouse reporting still on\n"},
      {"printf '\\033[?1h'", "cursor keys still in application mode\n"},
      {"printf '\\033='", "keypad still in application mode\n"},
      {"printf '\\033[44m'", "pen background not the default\n"},
  };
  for (const Case& c : cases) {
    Session* s = start_session(shell(c.script));
    std::string report = terminal_modes_difference(s);
    // Searching for an empty string succeeds in any report, so the empty case needs an exact
    // comparison.
    if (*c.report)
      EXPECT_NE(report.find(c.report), std::string::npos) << c.script << "\n" << report;
    else
      EXPECT_EQ(report, "") << c.script;
    end_session(s);
  }
}

TEST(PlainRun, HasNoTerminalAtAll) {
  // Opening /dev/tty fails without a controlling terminal. The parentheses keep that failed
  // redirection from ending the whole script.
  SessionOptions options = shell(
      "test -t 0 || echo no-stdin-tty; (: </dev/tty) 2>/dev/null || echo no-tty; echo oops >&2; "
      "./ardel.exe x; exit 4");
  PlainRun run = run_without_terminal(options);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 4);
  EXPECT_EQ(run.out, "no-stdin-tty\nno-tty\n");
  EXPECT_EQ(run.err, "oops\n");
  EXPECT_EQ(run.menu_args, (std::vector<std::string>{"./ardel.exe", "x"}));
}

}  // namespace
