// make install: the package folder with its menu program, the forms as a
// configuration file, and the launchers that start the viewer and the pager
// there, checked in a scratch DESTDIR.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/harness/screen_assert.h"
#include "tests/model/menu_program.h"
#include "tests/model/pager_screens.h"
#include "tiempora/test_support.h"

namespace fs = std::filesystem;

namespace {
class Installed : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tiempora_installXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    destdir = pattern;
    install();
    prefix = destdir / "usr/local";
  }
  void install() {
    std::string command = "DESTDIR='" + destdir.string() + "' '" CMAKE_COMMAND "' --install '" BUILD_DIR
                          "' --prefix /usr/local >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void TearDown() override { fs::remove_all(destdir); }

  fs::path destdir;
  fs::path prefix;
};

bool is_program(const fs::path& path) {
  auto status = fs::status(path);
  return fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// The package folder holds the programs, the menu program and the sample
// text; its tiempora.dta is a link to the configuration file.
TEST_F(Installed, PackageFolderLaunchersToolFormsAndManuals) {
  fs::path package = prefix / "lib/tiempora";
  for (const char* program : {"tiempora", "pager", "ardel.exe"}) EXPECT_TRUE(is_program(package / program)) << program;
  EXPECT_EQ(read_file(package / "sample.txt"), read_file(SAMPLE_TEXT));
  EXPECT_EQ(fs::read_symlink(package / "tiempora.dta"), "../../etc/tiempora/tiempora.dta");
  EXPECT_EQ(read_file(prefix / "etc/tiempora/tiempora.dta"), read_file(TIEMPORA_DTA_PATH));
  for (const char* program : {"tiempora", "tiempora-pager", "tiempora-dta"})
    EXPECT_TRUE(is_program(prefix / "bin" / program)) << program;
  EXPECT_FALSE(fs::exists(prefix / "bin/pager"));
  for (const char* page : {"tiempora.1", "tiempora-pager.1", "tiempora-menu.1", "tiempora-dta.1"})
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/man/man1" / page)) << page;
}

// The README's steps for changing an installed package's forms, run as
// written, with the staged folder in place of /usr/local.
TEST_F(Installed, TheFormsOfTheInstalledPackageCanBeChanged) {
  std::string tool = "'" + (prefix / "bin/tiempora-dta").string() + "'";
  std::string data = "'" + (prefix / "etc/tiempora/tiempora.dta").string() + "'";
  std::string forms = "'" + (destdir / "my-forms.txt").string() + "'";
  auto run = [](const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); };

  ASSERT_EQ(std::system((tool + " dump " + data + " > " + forms).c_str()), 0);
  std::string text = read_file((destdir / "my-forms.txt").string());
  const std::string future = "record 3: future\nform1a: ";
  size_t at = text.find(future);
  ASSERT_NE(at, std::string::npos) << text;
  at += future.size();
  text.replace(at, text.find('\n', at) - at, "we are changed");
  std::ofstream(destdir / "my-forms.txt", std::ios::binary) << text;
  EXPECT_EQ(run(tool + " check " + forms), 0);
  ASSERT_EQ(run(tool + " compile " + forms + " " + data), 0);

  EXPECT_EQ(record_texts(read_file((prefix / "lib/tiempora/tiempora.dta").string()), 3)[0], "we are changed");
  EXPECT_EQ(fs::status(prefix / "etc/tiempora/tiempora.dta").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read)
      << "the installed file keeps its mode";

  // Installing again keeps the edited forms and puts the shipped ones beside them.
  install();
  EXPECT_EQ(record_texts(read_file((prefix / "etc/tiempora/tiempora.dta").string()), 3)[0], "we are changed");
  EXPECT_EQ(read_file(prefix / "etc/tiempora/tiempora.dta.new"), read_file(TIEMPORA_DTA_PATH));
  EXPECT_TRUE(fs::is_symlink(prefix / "lib/tiempora/tiempora.dta"));
}

// The session's folder has neither tiempora.dta nor ardel.exe: the forms
// shown come from the package folder, where the viewer runs, and Escape
// reaches the package's menu there.
TEST_F(Installed, LauncherRunsTheViewerInThePackageFolder) {
  SessionOptions options;
  options.program = (prefix / "bin/tiempora").string();
  options.with_menu_program = false;
  ScopedSession s(options);
  ASSERT_TRUE(screen_shown(s, intro_1_screen()));
  type_bytes(s, "\r\rd");
  EXPECT_TRUE(screen_shown(s, form_screen('D', record_texts(read_file(TIEMPORA_DTA_PATH), 3))));
  type_bytes(s, "\r\x1b");
  ASSERT_TRUE(screen_shown(s, package_menu_screen()));
  type_bytes(s, "q");
  EXPECT_TRUE(exited_with(await_exit(s), 0));
  EXPECT_TRUE(screen_shown(s, cleared_terminal(25)));
  EXPECT_TRUE(modes_restored(s));
}

// The pager's launcher pages a file named as typed, relative to where it was
// typed, however odd its name; the pager's ending reaches the menu.
TEST_F(Installed, PagerLauncherPagesTheFileNamedWhereItWasTyped) {
  for (const char* name : {"notes.txt", "sub/../notes.txt", "-n", "a b;$(touch x)`id`'\".txt", "--"}) {
    SCOPED_TRACE(name);
    SessionOptions options;
    options.program = (prefix / "bin/tiempora-pager").string();
    options.args = {name};
    options.with_menu_program = false;
    options.files = {{"sub/keep", ""}, {std::string(name) == "sub/../notes.txt" ? "notes.txt" : name, numbered_lines(1, 30)}};
    ScopedSession s(options);
    ASSERT_TRUE(screen_shown(s, pager_screen(25, numbered_page(1, 24, MORE_PROMPT))));
    type_bytes(s, "\x1b");
    ASSERT_TRUE(screen_shown(s, package_menu_screen()));
    EXPECT_FALSE(fs::exists(fs::path(session_dir(s)) / "x"));
    type_bytes(s, "q");
    EXPECT_TRUE(exited_with(await_exit(s), 0));
  }
}

// What the pager could not read is said on the shell's terminal, before any
// screen or hand-off, its name shown harmless.
TEST_F(Installed, PagerLauncherSaysWhatItCannotRead) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  for (const Case& c : {Case{{}, 2, "usage: tiempora-pager FILE\n"},
                        Case{{"missing.txt"}, 1, "tiempora-pager: can't read missing.txt: no such file\n"},
                        Case{{""}, 1, "tiempora-pager: can't read : is a directory\n"},
                        Case{{"sub"}, 1, "tiempora-pager: can't read sub: is a directory\n"},
                        Case{{"\x1b]0;x\x07\xc3\xb1.txt"}, 1, "tiempora-pager: can't read ?]0;x???.txt: no such file\n"},
                        Case{{"a\\033[31m\\cb%s"}, 1, "tiempora-pager: can't read a\\033[31m\\cb%s: no such file\n"}}) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    SessionOptions options;
    options.program = (prefix / "bin/tiempora-pager").string();
    options.args = c.args;
    options.files = {{"sub/keep", ""}};
    PlainRun run = run_without_terminal(options);
    EXPECT_TRUE(exited_with(run.status, c.status));
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.menu_args.empty());
  }
}

// The launchers pass their arguments on: --help and --version print with no
// terminal at all.
TEST_F(Installed, LaunchersAnswerHelpAndVersionWithoutATerminal) {
  struct Case {
    const char* launcher;
    const char* arg;
    std::string starts_with;
  };
  for (const Case& c : {Case{"tiempora", "--help", "Usage: tiempora"}, Case{"tiempora", "--version", "tiempora " TIEMPORA_VERSION "\n"},
                        Case{"tiempora-pager", "--help", "Usage: pager FILE"},
                        Case{"tiempora-pager", "--version", "pager (tiempora) " TIEMPORA_VERSION "\n"}}) {
    SCOPED_TRACE(std::string(c.launcher) + " " + c.arg);
    SessionOptions options;
    options.program = (prefix / "bin" / c.launcher).string();
    options.args = {c.arg};
    PlainRun run = run_without_terminal(options);
    EXPECT_TRUE(exited_with(run.status, 0));
    EXPECT_EQ(run.out.substr(0, c.starts_with.size()), c.starts_with);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(Installed, LauncherWithoutATerminal) {
  SessionOptions options;
  options.program = (prefix / "bin/tiempora").string();
  PlainRun run = run_without_terminal(options);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
  EXPECT_EQ(run.err, "tiempora: needs a terminal: standard input and output must both be one\n");
}

}  // namespace
