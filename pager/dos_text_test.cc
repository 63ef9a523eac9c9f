/*
 * Drives the line reader over known bytes and compares the lines that come back. script_read
 * points a fake read call at a string and sets how many bytes each call hands out, so block edges
 * can fall inside a CR LF pair. read_file then writes a scratch file, opens it and collects lines
 * until a read returns 0. The script's state and the installed read function outlive a test, so a
 * test that wants real reads first resets the function with nullptr.
 */
#include "pager/dos_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

using Lines = std::vector<std::string>;

// A read that hands out `source` `chunk` bytes at a time, then ends with 0
// or with an error.
const std::string* source = nullptr;
size_t source_pos = 0;
size_t chunk = 1;
int error_at_end = 0;
// Works once: scripted_read clears it as it fails, so the retry finds the data.
bool interrupt_next = false;

// Ignores the descriptor: a scratch file is really opened, but the bytes come from `source`.
ssize_t scripted_read(int, void* buf, size_t count) {
  if (interrupt_next) {
    interrupt_next = false;
    errno = EINTR;
    return -1;
  }
  // Seven bytes with a chunk of 3 come as 3, 3 and 1; after that n is 0, which means the end or,
  // if one is set, the error.
  size_t n = std::min({count, chunk, source->size() - source_pos});
  if (n == 0 && error_at_end) {
    errno = error_at_end;
    return -1;
  }
  std::memcpy(buf, source->data() + source_pos, n);
  source_pos += n;
  return static_cast<ssize_t>(n);
}

// Keeps a pointer to `bytes`, not a copy, so the string must live until the last read. A failure
// set here comes only after the bytes have run out; with an empty string that is the very first
// read.
void script_read(const std::string& bytes, size_t chunk_bytes, int error = 0) {
  source = &bytes;
  source_pos = 0;
  chunk = chunk_bytes;
  error_at_end = error;
  set_dos_text_read_function(scripted_read);
}

// Every line of the open text, read with the pager's 83-byte buffer.
Lines read_lines() {
  Lines lines;
  char buf[83];
  while (size_t n = dos_text_read_line(buf, sizeof buf)) {
    EXPECT_EQ(buf[n], '\0');
    // Built from the returned length, since a line may hold a NUL that would cut it short.
    lines.emplace_back(buf, n);
  }
  char again[83];
  EXPECT_EQ(dos_text_read_line(again, sizeof again), 0u) << "the end stays the end";
  return lines;
}

// Under a script `contents` only fills the file that gets opened; the lines come from the string
// given to script_read, so callers pass the same bytes to both.
Lines read_file(const std::string& contents) {
  EXPECT_TRUE(dos_text_open(shared_scratch_folder().write("text", contents).c_str()));
  Lines lines = read_lines();
  dos_text_close();
  return lines;
}

TEST(DosText, ReadsLinesAsTextMode) {
  const std::string x100(100, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF is one newline", "a\r\nb\r\n", {"a\n", "b\n"}},
      {"LF alone", "a\nb\n", {"a\n", "b\n"}},
      {"empty lines", "\r\n\n\r\n", {"\n", "\n", "\n"}},
      {"lone CR stays", "a\rb\r\n", {"a\rb\n"}},
      {"CR CR LF", "a\r\r\nb", {"a\r\n", "b"}},
      {"CR at the end stays", "a\r", {"a\r"}},
      {"byte 26 mid-line ends the file", "ab\x1a" "cd\r\nef\n", {"ab"}},
      {"byte 26 at a line start", "ab\r\n\x1a" "cd\n", {"ab\n"}},
      {"byte 26 first", "\x1a" "abc\n", {}},
      {"byte 26 after a CR", "a\r\x1a\n", {"a\r"}},
      {"CR and byte 26 after a newline wait for their own line", "a\nb\rc\n\x1a" "d", {"a\n", "b\rc\n"}},
      {"no final newline", "one\r\nlast", {"one\n", "last"}},
      {"81 characters and the newline fit", std::string(81, 'x') + "\n", {std::string(81, 'x') + "\n"}},
      {"82 characters leave the newline", std::string(82, 'x') + "\r\n", {std::string(82, 'x'), "\n"}},
      {"a longer line goes on", x100 + "\n", {std::string(82, 'x'), std::string(18, 'x') + "\n"}},
      {"a CR beyond the 82 characters", std::string(90, 'x') + "\r\r\n" "a\r\n",
       {std::string(82, 'x'), std::string(8, 'x') + "\r\n", "a\n"}},
      {"NUL is kept", std::string("a\0b\n", 4), {std::string("a\0b\n", 4)}},
      {"other control bytes are kept", "\x01\t\f\x1b\x7f\xff\n", {"\x01\t\f\x1b\x7f\xff\n"}},
  };
  for (const Case& c : cases) {
    // One byte at a time puts CR and LF in different blocks, two at a time splits just some pairs,
    // and 1 << 20 is more than the reader asks for, so each text arrives in one read.
    for (size_t chunk_bytes : {size_t{1}, size_t{2}, size_t{1} << 20}) {
      script_read(c.bytes, chunk_bytes);
      EXPECT_EQ(read_file(c.bytes), c.lines) << c.what << ", read " << chunk_bytes << " bytes at a time";
    }
    set_dos_text_read_function(nullptr);
    EXPECT_EQ(read_file(c.bytes), c.lines) << c.what << ", real reads";
  }
}

TEST(DosText, CrLfAcrossTheRealBlockBoundary) {
  // 799 * 82 + 17 = 65535, one byte short of the reader's block. The tail's CR is thus the block's
  // last byte, and whether an LF follows is known only after the next block is read.
  const std::string head(64 * 1024 - 1, 'x');  // 799 rows of 82 and one of 17
  set_dos_text_read_function(nullptr);
  for (auto [tail, last] : {std::pair{"\r\ny\n", Lines{std::string(17, 'x') + "\n", "y\n"}},
                            std::pair{"\ry\n", Lines{std::string(17, 'x') + "\ry\n"}}}) {
    Lines lines = read_file(head + tail);
    ASSERT_GE(lines.size(), last.size());
    EXPECT_EQ(Lines(lines.end() - static_cast<std::ptrdiff_t>(last.size()), lines.end()), last) << "tail " << tail;
    // The two tails add two lines and one, so 801 and 800 in all; a CR wrongly kept or dropped at
    // the edge shows in the last lines.
    EXPECT_EQ(lines.size(), 799 + last.size());
  }
}

TEST(DosText, ReadErrorsEndTheText) {
  const std::string bytes = "abc\r\nde";
  // The reads give "abc", CR LF "d" and "e", then fail; the lines must be those of a normal end.
  script_read(bytes, 3, EIO);
  EXPECT_EQ(read_file(bytes), (Lines{"abc\n", "de"}));

  script_read(bytes, 100);
  interrupt_next = true;  // an interrupted read is tried again
  EXPECT_EQ(read_file(bytes), (Lines{"abc\n", "de"}));

  const std::string none;
  script_read(none, 1, EIO);  // failing at once: the file cannot be read
  // Cleared because the scripted error above may have left EIO there, which would let the check
  // pass by itself.
  errno = 0;
  EXPECT_FALSE(dos_text_open(shared_scratch_folder().write("unreadable", "").c_str()));
  EXPECT_EQ(errno, EIO);
  set_dos_text_read_function(nullptr);
}

// On Linux a directory opens for reading and fails only at the first read, so EISDIR shows that
// opening includes reading a block.
TEST(DosText, OpenFailsForWhatIsNotAReadableFile) {
  set_dos_text_read_function(nullptr);
  struct Case {
    std::string path;
    int error;
  } cases[] = {{shared_scratch_folder().path + "/missing", ENOENT}, {shared_scratch_folder().path, EISDIR}, {"", ENOENT}};
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_FALSE(dos_text_open(c.path.c_str())) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
    char buf[83];
    EXPECT_EQ(dos_text_read_line(buf, sizeof buf), 0u) << c.path;
  }
}

// The menu program replaces the pager while the file may still be open.
TEST(DosText, FileIsClosedOnExec) {
  set_dos_text_read_function(nullptr);
  std::string path = shared_scratch_folder().write("inherited", "text\n");
  ASSERT_TRUE(dos_text_open(path.c_str()));
  int found = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    // The error_code form gives an empty path instead of throwing when an entry can't be read,
    // such as a descriptor closed meanwhile.
    std::error_code ignored;
    if (std::filesystem::read_symlink(entry.path(), ignored) != path) continue;
    int fd = std::stoi(entry.path().filename());
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    ++found;
  }
  // Without this count the test would pass even if the loop had found no descriptor to check.
  EXPECT_EQ(found, 1);
  dos_text_close();
}

}  // namespace
