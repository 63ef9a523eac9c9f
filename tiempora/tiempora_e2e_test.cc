// The real viewer in a pseudo-terminal, on the shipped tiempora.dta: its main
// path, every way out, and a run without a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/harness/screen_assert.h"
#include "tiempora/test_support.h"

namespace {

std::string shipped_data() { return read_file(TIEMPORA_DTA_PATH); }

SessionOptions viewer(bool with_menu_program = true) {
  SessionOptions options;
  options.program = TIEMPORA_PATH;
  options.with_menu_program = with_menu_program;
  options.files = {{"tiempora.dta", shipped_data()}};
  return options;
}

// Ctrl-C is an ordinary key in the viewer: at the menu it is an invalid one.
TEST(ViewerEndToEnd, IntroductionMenuFormScreenInvalidKeyAndEscape) {
  std::string data = shipped_data();
  ASSERT_EQ(data.size(), 15u * 432);
  ScopedSession s(viewer());
  ASSERT_TRUE(screen_shown(s, intro_1_screen()));
  type_bytes(s, "\r");
  ASSERT_TRUE(screen_shown(s, intro_2_screen()));
  type_bytes(s, "\r");
  ASSERT_TRUE(screen_shown(s, menu_screen()));
  type_bytes(s, "a");
  ScreenGrid form_a = form_screen('A', record_texts(data, 0));
  ASSERT_TRUE(screen_shown(s, form_a));
  type_bytes(s, "\r");
  ASSERT_TRUE(screen_shown(s, menu_over(form_a)));
  type_bytes(s, "\x03");
  ASSERT_TRUE(screen_shown(s, with_invalid_key_message(menu_screen())));
  EXPECT_EQ(bells_rung(s), 1);
  type_bytes(s, "\x1b");
  EXPECT_EQ(menu_program_args(s), PLAIN_ARGS);
  EXPECT_EQ(menu_program_fds(s), std::vector<int>{});
  EXPECT_TRUE(modes_restored(s));
}

TEST(ViewerEndToEnd, UpArrowOnScreen2GoesOnAndItsScanCodeSelectsH) {
  ScopedSession s(viewer());
  type_bytes(s, "\r");
  ASSERT_TRUE(screen_shown(s, intro_2_screen()));
  type_key(s, "kcuu1");
  EXPECT_TRUE(screen_shown(s, form_screen('H', record_texts(shipped_data(), 6))));
  EXPECT_EQ(bells_rung(s), 0);
}

// A key without a character code gives the bell for its leading 0, then its
// scan code is the next menu key: a letter code opens that screen, any other
// rings again.
TEST(ViewerEndToEnd, KeysWithoutACharacterCodeActByTheirScanCodeAtTheMenu) {
  struct Case {
    const char* capability;  // or, when null, the bytes
    std::string bytes;
    char opens;  // 0: none
  } cases[] = {
      {"kcuu1", "", 'H'}, {"kcud1", "", 'P'}, {"kcub1", "", 'K'}, {"kcuf1", "", 'M'}, {"khome", "", 'G'},
      {"kend", "", 'O'},  {"kpp", "", 'I'},   {"knp", "", 'Q'},   {"kf7", "", 'A'},   {"kf8", "", 'B'},
      {"kf9", "", 'C'},   {"kf10", "", 'D'},  {"kf1", "", 0},     {"kf5", "", 0},     {"kf12", "", 0},
      {nullptr, "\x1b" "a", 0}, {nullptr, "\x1b" "q", 0},
  };
  const std::string data = shipped_data();
  ScreenGrid menu = menu_screen();
  put_utf8(menu, 23, 24, "Enter a letter from A to Q please", PANEL_COLOURS);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capability ? c.capability : "Alt with " + c.bytes.substr(1));
    ScopedSession s(viewer());
    type_bytes(s, "\r\r");
    ASSERT_TRUE(screen_shown(s, menu_screen()));
    if (c.capability) {
      type_key(s, c.capability);
    } else {
      type_bytes(s, c.bytes);
    }
    ScreenGrid expected = c.opens ? form_screen(c.opens, record_texts(data, record_of_key(c.opens)), menu) : menu;
    EXPECT_TRUE(screen_shown(s, expected));
    settle(s);
    EXPECT_EQ(bells_rung(s), c.opens ? 1 : 2);
  }
}

TEST(ViewerEndToEnd, EscapeHandsOffWithTheSectionVector) {
  struct Case {
    const char* what;
    std::string keys;
  } cases[] = {{"on screen 2", "\r\x1b"}, {"at the first menu", "\r\r\x1b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedSession s(viewer());
    ASSERT_TRUE(screen_shown(s, intro_1_screen()));
    type_bytes(s, c.keys);
    EXPECT_EQ(menu_program_args(s), SECTION_ARGS);
    EXPECT_TRUE(modes_restored(s));
  }
}

TEST(ViewerEndToEnd, WithoutTheMenuProgramItEndsWithStatus0AndSaysWhy) {
  struct Case {
    const char* what;
    std::string keys;
  } cases[] = {{"section, then plain", "\r\x1b"}, {"plain", "\r\rb\r\x1b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedSession s(viewer(false));
    ASSERT_TRUE(screen_shown(s, intro_1_screen()));
    type_bytes(s, c.keys);
    EXPECT_TRUE(exited_with(await_exit(s), 0));
    EXPECT_TRUE(modes_restored(s));
    const std::string& output = output_bytes(s);
    size_t line = output.rfind("tiempora: can't start the menu program ardel.exe: No such file or directory");
    ASSERT_NE(line, std::string::npos) << output;
    EXPECT_EQ(output.find('\x1b', line), std::string::npos) << "the line comes after the terminal is restored";
    EXPECT_TRUE(menu_program_args(s).empty());
  }
}

// Nothing writes to the FIFO: a viewer that opened it to read would wait
// for ever.
TEST(ViewerEndToEnd, AFifoAsTheDataFileIsNotWaitedOn) {
  SessionOptions options = viewer();
  options.files.clear();
  ScopedSession s(options);
  ASSERT_EQ(mkfifo((session_dir(s) + "/tiempora.dta").c_str(), 0644), 0);
  ASSERT_TRUE(screen_shown(s, intro_1_screen()));
  type_bytes(s, "\r\rd");
  ScreenGrid menu = menu_screen();
  put_utf8(menu, 27, 1, "Can't read file tiempora.dta", WARNING_COLOURS);
  ASSERT_TRUE(screen_shown(s, form_screen('D', {}, menu)));
  type_bytes(s, "\r\x1b");
  EXPECT_EQ(menu_program_args(s), PLAIN_ARGS);
  EXPECT_TRUE(modes_restored(s));
}

// The forms are read once a run, on the first menu key that is not Escape:
// what becomes of tiempora.dta after that never reaches a screen.
TEST(ViewerEndToEnd, TheFormsAreReadOnceARun) {
  std::string data = shipped_data();
  ScopedSession s(viewer());
  ASSERT_TRUE(screen_shown(s, intro_1_screen()));
  type_bytes(s, "\r\r");
  ASSERT_TRUE(screen_shown(s, menu_screen()));
  type_bytes(s, "?");  // loads the forms
  ScreenGrid menu = with_invalid_key_message(menu_screen());
  ASSERT_TRUE(screen_shown(s, menu));

  const std::string path = session_dir(s) + "/tiempora.dta";
  std::ofstream(path + ".new", std::ios::binary) << data_file(full_fixture());
  ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
  type_bytes(s, "a");
  EXPECT_TRUE(screen_shown(s, form_screen('A', record_texts(data, 0), menu))) << "after tiempora.dta changed";
  type_bytes(s, "\r");
  ASSERT_TRUE(screen_shown(s, menu));

  ASSERT_EQ(std::remove(path.c_str()), 0);
  type_bytes(s, "b");
  EXPECT_TRUE(screen_shown(s, form_screen('B', record_texts(data, 1), menu))) << "after tiempora.dta went";
  type_bytes(s, "\r\x1b");
  EXPECT_EQ(menu_program_args(s), PLAIN_ARGS);
}

TEST(ViewerEndToEnd, WithoutATerminalItSaysSoAndEndsWithStatus1) {
  PlainRun run = run_without_terminal(viewer());
  EXPECT_TRUE(exited_with(run.status, 1)) << run.status;
  EXPECT_EQ(run.err, "tiempora: needs a terminal: standard input and output must both be one\n");
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.menu_args.empty());
}

}  // namespace
