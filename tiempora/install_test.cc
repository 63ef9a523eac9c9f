// make install: the package folder, and the launcher that starts the viewer
// in it, checked in a scratch DESTDIR.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/harness/screen_assert.h"
#include "tiempora/test_support.h"

namespace fs = std::filesystem;

namespace {
class Installed : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tiempora_installXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    destdir = pattern;
    std::string command = "DESTDIR='" + destdir.string() + "' '" CMAKE_COMMAND "' --install '" BUILD_DIR
                          "' --prefix /usr/local >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    prefix = destdir / "usr/local";
  }
  void TearDown() override { fs::remove_all(destdir); }

  fs::path destdir;
  fs::path prefix;
};

bool is_program(const fs::path& path) {
  auto status = fs::status(path);
  return fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// The package folder holds the programs and their data but no menu program:
// the demo's stays in the build.
TEST_F(Installed, PackageFolderLauncherToolAndManuals) {
  fs::path package = prefix / "lib/tiempora";
  EXPECT_TRUE(is_program(package / "tiempora"));
  EXPECT_TRUE(is_program(package / "pager"));
  EXPECT_EQ(read_file(package / "tiempora.dta"), read_file(TIEMPORA_DTA_PATH));
  EXPECT_FALSE(fs::exists(package / "ardel.exe"));
  EXPECT_TRUE(is_program(prefix / "bin/tiempora"));
  EXPECT_TRUE(is_program(prefix / "bin/tiempora-dta"));
  EXPECT_FALSE(fs::exists(prefix / "bin/pager"));
  for (const char* page : {"tiempora.1", "tiempora-pager.1", "tiempora-dta.1"})
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/man/man1" / page)) << page;
}

// The README's steps for changing an installed package's forms, run as
// written, with the staged folder in place of /usr/local.
TEST_F(Installed, TheFormsOfTheInstalledPackageCanBeChanged) {
  std::string tool = "'" + (prefix / "bin/tiempora-dta").string() + "'";
  std::string data = "'" + (prefix / "lib/tiempora/tiempora.dta").string() + "'";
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
  EXPECT_EQ(fs::status(prefix / "lib/tiempora/tiempora.dta").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read)
      << "the installed file keeps its mode";
}

// The session's folder has neither tiempora.dta nor, here, ardel.exe: the
// forms shown come from the package folder, where the viewer runs.
TEST_F(Installed, LauncherRunsTheViewerInThePackageFolder) {
  SessionOptions options;
  options.program = (prefix / "bin/tiempora").string();
  options.with_menu_program = false;
  ScopedSession s(options);
  ASSERT_TRUE(screen_shown(s, intro_1_screen()));
  type_bytes(s, "\r\rd");
  EXPECT_TRUE(screen_shown(s, form_screen('D', record_texts(read_file(TIEMPORA_DTA_PATH), 3))));
  type_bytes(s, "\r\x1b");
  int status = await_exit(s);
  EXPECT_TRUE(exited_with(status, 0)) << status;
  EXPECT_TRUE(modes_restored(s));
}

TEST_F(Installed, LauncherWithoutATerminal) {
  SessionOptions options;
  options.program = (prefix / "bin/tiempora").string();
  PlainRun run = run_without_terminal(options);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
  EXPECT_EQ(run.err, "tiempora: needs a terminal: standard input and output must both be one\n");
}

}  // namespace
