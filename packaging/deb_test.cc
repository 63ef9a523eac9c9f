// The Debian package of this build, unpacked into a scratch root: its layout,
// its control fields, and the launcher starting the viewer there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/harness/screen_assert.h"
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
  for (const char* program : {"usr/lib/tiempora/tiempora", "usr/lib/tiempora/pager", "usr/bin/tiempora",
                              "usr/bin/tiempora-dta"})
    EXPECT_TRUE(is_program(root / program)) << program;
  EXPECT_EQ(read_file(root / "usr/lib/tiempora/tiempora.dta"), read_file(BUILD_DIR "/bin/tiempora.dta"));
  for (const char* page : {"tiempora.1.gz", "tiempora-pager.1.gz", "tiempora-dta.1.gz"})
    EXPECT_TRUE(fs::is_regular_file(root / "usr/share/man/man1" / page)) << page;
  EXPECT_TRUE(fs::is_regular_file(root / "usr/share/doc/tiempora/copyright"));
  EXPECT_FALSE(fs::exists(root / "usr/lib/tiempora/ardel.exe"));
  EXPECT_FALSE(fs::exists(root / "usr/bin/pager"));
}

TEST_F(Package, ControlFields) {
  EXPECT_EQ(field("Package"), "tiempora\n");
  EXPECT_EQ(field("Version"), TIEMPORA_VERSION "\n");
  EXPECT_NE(field("Depends").find("libc6"), std::string::npos);
}

TEST_F(Package, LauncherRunsTheViewerInThePackageFolder) {
  SessionOptions options;
  options.program = (root / "usr/bin/tiempora").string();
  options.with_menu_program = false;
  ScopedSession s(options);
  ASSERT_TRUE(screen_shown(s, intro_1_screen()));
  type_bytes(s, "\r\rq");
  EXPECT_TRUE(screen_shown(s, form_screen('Q', record_texts(read_file(root / "usr/lib/tiempora/tiempora.dta"), 14))));
  type_bytes(s, "\r\x1b");
  int status = await_exit(s);
  EXPECT_TRUE(exited_with(status, 0)) << status;
  EXPECT_TRUE(modes_restored(s));
}
}  // namespace
