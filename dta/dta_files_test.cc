// compile's OUT: replaced in one step or left exactly as it was, whatever
// stands at its name.
#include "dta/dta_files.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dta/dta_tool.h"
#include "forms/forms.h"
#include "tests/model/viewer_screens.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tool_run.h"
#include "tests/support/unprivileged.h"

namespace fs = std::filesystem;

namespace {
const std::string SOURCE = "record 0: present indicative\nform1a: I speak\n";
const std::string OLD = "the old file";

int compile(const char* source, const char* out) { return run_tool(dta_tool, {"compile", source, out}).status; }

// The names in the folder that are neither given nor made by the case.
std::vector<std::string> strays(const std::vector<std::string>& expected) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator("."))
    if (std::find(expected.begin(), expected.end(), entry.path().filename()) == expected.end())
      found.push_back(entry.path().filename());
  return found;
}

bool is_compiled(const std::string& path) {
  return read_file(path) == data_file({{"I speak"}}) + std::string(14 * sizeof(english), '\0');
}

struct Case {
  const char* what;
  bool needs_root;
  bool (*make)();  // what stands at the names before the compile; false when it cannot be made
  const char* out;
  const char* refusal;  // why it is refused; null when it is replaced
  const char* changed;  // the file that must then hold the compiled forms
  void (*check)();      // what else must hold afterwards
};

bool write(const char* name, const std::string& bytes, mode_t mode = 0644) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written && chmod(name, mode) == 0;
}

bool nothing() { return true; }

mode_t mode_of(const char* name) {
  struct stat st;
  return lstat(name, &st) == 0 ? st.st_mode : 0;
}

// The longest names a folder takes, for which the temporary name beside them
// must be cut short.
const std::string LONG_NAME(249, 'l');
const std::string LONGEST_NAME(NAME_MAX, 'l');

const Case CASES[] = {
    {"a new file takes the umask's mode", false, nothing, "out.dta", nullptr, "out.dta",
     [] { EXPECT_EQ(mode_of("out.dta") & 07777, 0644u); }},
    {"the source by another name", false, nothing, "./forms.txt", "it is the source forms.txt itself", nullptr,
     nullptr},
    {"the source by a hard link", false, [] { return link("forms.txt", "hard.txt") == 0; }, "hard.txt",
     "it is the source forms.txt itself", nullptr, nullptr},
    {"the source by a symbolic link", false, [] { return symlink("forms.txt", "link.txt") == 0; }, "link.txt",
     "it is the source forms.txt itself", nullptr, nullptr},
    {"through a link the target is replaced and the link kept", false,
     [] { return write("old.dta", OLD) && symlink("old.dta", "link.dta") == 0; }, "link.dta", nullptr, "old.dta",
     [] { EXPECT_TRUE(S_ISLNK(mode_of("link.dta"))); }},
    {"a link to nothing", false, [] { return symlink("gone.dta", "link.dta") == 0; }, "link.dta",
     "it is a symbolic link to a file that does not exist", nullptr, [] { EXPECT_FALSE(fs::exists("gone.dta")); }},
    {"a FIFO", false, [] { return mkfifo("out.dta", 0644) == 0; }, "out.dta", "it is a FIFO, not a regular file",
     nullptr, [] { EXPECT_TRUE(S_ISFIFO(mode_of("out.dta"))); }},
    {"a character device", true, [] { return mknod("out.dta", S_IFCHR | 0666, makedev(1, 3)) == 0; }, "out.dta",
     "it is a character device, not a regular file", nullptr, [] { EXPECT_TRUE(S_ISCHR(mode_of("out.dta"))); }},
    {"a directory", false, [] { return mkdir("out.dta", 0755) == 0; }, "out.dta",
     "it is a directory, not a regular file", nullptr, [] { EXPECT_TRUE(S_ISDIR(mode_of("out.dta"))); }},
    {"a read-only file", false, [] { return write("old.dta", OLD, 0444); }, "old.dta", "it is read-only", nullptr,
     [] { EXPECT_EQ(read_file("old.dta"), OLD); }},
    {"the mode is kept", false, [] { return write("old.dta", OLD, 0600); }, "old.dta", nullptr, "old.dta",
     [] { EXPECT_EQ(mode_of("old.dta") & 07777, 0600u); }},
    {"a name of 249 bytes", false, [] { return write(LONG_NAME.c_str(), OLD); }, LONG_NAME.c_str(), nullptr,
     LONG_NAME.c_str(), nullptr},
    {"a name of the longest length", false, [] { return write(LONGEST_NAME.c_str(), OLD); }, LONGEST_NAME.c_str(),
     nullptr, LONGEST_NAME.c_str(), nullptr},
    {"the owner and group are kept", true,
     [] { return write("old.dta", OLD, 0640) && chown("old.dta", 1234, 5678) == 0; }, "old.dta", nullptr, "old.dta",
     [] {
       struct stat st;
       ASSERT_EQ(stat("old.dta", &st), 0);
       EXPECT_EQ(st.st_uid, 1234u);
       EXPECT_EQ(st.st_gid, 5678u);
       EXPECT_EQ(st.st_mode & 07777, 0640u);
     }},
};

TEST(CompileOut, EachKindOfOutIsReplacedOrLeftAlone) {
  mode_t mask = umask(022);
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && geteuid() != 0) {
      std::printf("skipped \"%s\": only root can make it\n", c.what);
      continue;
    }
    ScratchFolder folder;
    folder.write("forms.txt", SOURCE);
    if (!c.make()) {
      // Root in a container may lack the right to make devices or give files away.
      ASSERT_TRUE(c.needs_root) << std::strerror(errno);
      std::printf("skipped \"%s\": cannot make it here: %s\n", c.what, std::strerror(errno));
      continue;
    }
    std::vector<std::string> before;
    for (const auto& entry : fs::directory_iterator(".")) before.push_back(entry.path().filename());

    ToolRun r = run_tool(dta_tool, {"compile", "forms.txt", c.out});
    if (c.refusal) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "tiempora-dta: can't write " + std::string(c.out) + ": " + c.refusal + "; nothing written\n");
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(is_compiled(c.changed));
    }
    EXPECT_EQ(read_file("forms.txt"), SOURCE) << "the source is never touched";
    if (c.check) c.check();
    std::vector<std::string> made = before;
    if (c.changed) made.push_back(c.changed);
    EXPECT_EQ(strays(made), std::vector<std::string>{}) << "no temporary file is left";
  }
  umask(mask);
}

// A file that is not the process's to write is refused, though its folder
// would let a rename replace it.
TEST(CompileOut, AFileTheUserMayNotWriteIsLeftAlone) {
  ScratchFolder folder;
  chmod(".", 0777);
  folder.write("forms.txt", SOURCE);
  write("theirs.dta", OLD, 0644);
  if (geteuid() != 0) GTEST_SKIP() << "the test needs root to own a file another user may not write";
  constexpr int CANNOT_REACH = 100;
  std::string why_not;
  int status = as_user_not_root(
      [] { return access("forms.txt", R_OK) == 0 ? compile("forms.txt", "theirs.dta") : CANNOT_REACH; }, why_not);
  if (status < 0) GTEST_SKIP() << why_not;
  if (status == CANNOT_REACH) GTEST_SKIP() << "the unprivileged user cannot reach the scratch folder";
  EXPECT_EQ(status, 1);
  EXPECT_EQ(read_file("theirs.dta"), OLD);
  EXPECT_EQ(strays({"forms.txt", "theirs.dta"}), std::vector<std::string>{});
}

// The calls that make the new file durable, in the order they came: the
// file's bytes are on disk before it takes OUT's name, and the name is on
// disk after.
std::vector<std::string> calls;

void record(const std::string& call) {
  if (calls.empty() || calls.back() != call) calls.push_back(call);  // the writes as one
}
ssize_t recorded_write(int fd, const void* bytes, size_t length) {
  record("write");
  return ::write(fd, bytes, length);
}
int recorded_fsync(int fd) {
  struct stat st;
  record(fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? "sync the folder" : "sync the file");
  return ::fsync(fd);
}
int recorded_rename(const char* from, const char* to) {
  record("rename");
  return ::rename(from, to);
}

TEST(CompileOut, TheFileIsSyncedBeforeTheRenameAndItsFolderAfter) {
  ScratchFolder folder;
  folder.write("forms.txt", SOURCE);
  write("old.dta", OLD);
  calls.clear();
  FileCalls system = file_calls;
  file_calls = {recorded_write, recorded_fsync, recorded_rename};
  ToolRun r = run_tool(dta_tool, {"compile", "forms.txt", "old.dta"});
  file_calls = system;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(is_compiled("old.dta"));
  EXPECT_EQ(calls, (std::vector<std::string>{"write", "sync the file", "rename", "sync the folder"}));
}

// A file system with no room left: the write fails part way, and the old
// file stays as it was.
TEST(CompileOut, AFullFileSystemLeavesTheOldFile) {
  ScratchFolder folder;
  folder.write("forms.txt", SOURCE);
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  ASSERT_EQ(mkdir("small", 0755), 0);
  if (mount("tiempora-test", "small", "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  write("small/old.dta", OLD);
  // Fill what is left of it.
  std::FILE* filler = std::fopen("small/filler", "wb");
  std::string block(4096, 'f');
  while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
  }
  std::fclose(filler);

  ToolRun r = run_tool(dta_tool, {"compile", "forms.txt", "small/old.dta"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file("small/old.dta"), OLD);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator("small")) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"filler", "old.dta"}));
  umount2("small", MNT_DETACH);
  EXPECT_EQ(r.err, "tiempora-dta: can't write small/old.dta: No space left on device; nothing written\n");
}
}  // namespace
