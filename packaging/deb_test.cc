// The Debian package of this build, unpacked into a scratch root: its layout,
// its conffile and control fields, and the launchers starting the viewer and
// the pager there, whose every ending reaches the package's menu.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/screen_assert.h"
#include "tests/model/menu_program.h"
#include "tests/model/pager_screens.h"
#include "tiempora/test_support.h"

namespace fs = std::filesystem;

namespace {
// Output of a shell command; fails the test when the command does.
std::string command_output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return text;
}

class Package : public testing::Test {
 protected:
  // One package for all the tests: building it takes the longest.
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "tiempora_debXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch = pattern;
    command_output("CMAKE='" CMAKE_COMMAND "' sh '" MAKE_DEB "' '" BUILD_DIR "' '" + scratch.string() + "' >/dev/null");
    for (const auto& entry : fs::directory_iterator(scratch))
      if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty());
    command_output("dpkg-deb -x '" + deb.string() + "' '" + (scratch / "root").string() + "'");
  }
  static void TearDownTestSuite() { fs::remove_all(scratch); }

  static std::string field(const char* name) {
    return command_output("dpkg-deb -f '" + deb.string() + "' " + name);
  }

  static inline fs::path scratch, deb;
  const fs::path root = scratch / "root";
};

bool is_program(const fs::path& path) {
  auto status = fs::status(path);
  return fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
}

TEST_F(Package, LaysOutTheProgramsToolManualsAndCopyright) {
  for (const char* program : {"usr/lib/tiempora/tiempora", "usr/lib/tiempora/pager", "usr/lib/tiempora/ardel.exe",
                              "usr/bin/tiempora", "usr/bin/tiempora-pager", "usr/bin/tiempora-dta"})
    EXPECT_TRUE(is_program(root / program)) << program;
  EXPECT_EQ(read_file(root / "usr/lib/tiempora/sample.txt"), read_file(BUILD_DIR "/bin/sample.txt"));
  for (const char* page : {"tiempora.1.gz", "tiempora-pager.1.gz", "tiempora-menu.1.gz", "tiempora-dta.1.gz"})
    EXPECT_TRUE(fs::is_regular_file(root / "usr/share/man/man1" / page)) << page;
  EXPECT_TRUE(fs::is_regular_file(root / "usr/share/doc/tiempora/copyright"));
  EXPECT_FALSE(fs::exists(root / "usr/bin/pager"));
}

// The forms are the one conffile, in /etc, where dpkg keeps a user's edits;
// the package folder links to it.
TEST_F(Package, TheFormsAreAConffileThePackageFolderLinksTo) {
  EXPECT_EQ(read_file(root / "etc/tiempora/tiempora.dta"), read_file(BUILD_DIR "/bin/tiempora.dta"));
  EXPECT_EQ(fs::read_symlink(root / "usr/lib/tiempora/tiempora.dta"), "/etc/tiempora/tiempora.dta");
  EXPECT_EQ(command_output("dpkg-deb --ctrl-tarfile '" + deb.string() + "' | tar -xOf - ./conffiles"),
            "/etc/tiempora/tiempora.dta\n");
}

TEST_F(Package, ControlFields) {
  EXPECT_EQ(field("Package"), "tiempora\n");
  EXPECT_EQ(field("Version"), TIEMPORA_VERSION "\n");
  EXPECT_NE(field("Depends").find("libc6"), std::string::npos);
}

// The unpacked root has no /etc of its own: its folder's link to the forms
// is pointed at the unpacked conffile, as installing puts it at /etc.
class UnpackedPackage : public Package {
 protected:
  void SetUp() override {
    fs::path link = root / "usr/lib/tiempora/tiempora.dta";
    fs::remove(link);
    fs::create_symlink(root / "etc/tiempora/tiempora.dta", link);
  }
  std::string forms() const { return read_file(root / "etc/tiempora/tiempora.dta"); }
};

// The whole path a learner takes from the shell: the viewer, the menu, the
// pager on the sample text, the viewer again from the menu, and quitting.
TEST_F(UnpackedPackage, TiemporaFromAnyFolderReachesTheMenuAndBack) {
  SessionOptions options;
  options.program = (root / "usr/bin/tiempora").string();
  options.with_menu_program = false;
  ScopedSession s(options);
  const std::vector<PathStep> steps = {
      {"", intro_1_screen()},
      {"\r\x1b", package_menu_screen()},
      {"2", pager_pages(read_file(root / "usr/lib/tiempora/sample.txt"), 25)[0]},
      {"\x1b", package_menu_screen()},
      {"1", intro_1_screen()},
      {"\r\rq", form_screen('Q', record_texts(forms(), 14))},
      {"\r\x1b", package_menu_screen()},
  };
  ASSERT_TRUE(walked(s, steps));
  type_bytes(s, "q");
  EXPECT_TRUE(exited_with(await_exit(s), 0));
  EXPECT_TRUE(screen_shown(s, cleared_terminal(25)));
  EXPECT_TRUE(modes_restored(s));
  EXPECT_EQ(output_bytes(s).find("can't start"), std::string::npos);
}

// A file named relative to where the command is typed, and one by an
// absolute path elsewhere: every page, then the menu.
TEST_F(UnpackedPackage, TiemporaPagerPagesAFileAndEndsInTheMenu) {
  for (const char* name : {"notes.txt", "/etc/os-release"}) {
    SCOPED_TRACE(name);
    SessionOptions options;
    options.program = (root / "usr/bin/tiempora-pager").string();
    options.args = {name};
    options.files = {{"notes.txt", numbered_lines(1, 30)}};
    options.with_menu_program = false;
    ScopedSession s(options);
    std::string text = read_file(name[0] == '/' ? std::string(name) : session_dir(s) + "/" + name);
    for (const ScreenGrid& page : pager_pages(text, 25)) {
      ASSERT_TRUE(screen_shown(s, page));
      type_bytes(s, " ");
    }
    ASSERT_TRUE(screen_shown(s, package_menu_screen()));
    type_bytes(s, "\x1b");
    EXPECT_TRUE(exited_with(await_exit(s), 0));
  }
}

TEST_F(UnpackedPackage, HelpWithoutATerminal) {
  for (const char* launcher : {"usr/bin/tiempora", "usr/bin/tiempora-pager"}) {
    SCOPED_TRACE(launcher);
    SessionOptions options;
    options.program = (root / launcher).string();
    options.args = {"--help"};
    PlainRun run = run_without_terminal(options);
    EXPECT_TRUE(exited_with(run.status, 0));
    EXPECT_EQ(run.out.rfind("Usage: ", 0), 0u) << run.out;
  }
}
}  // namespace
