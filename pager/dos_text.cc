#include "pager/dos_text.h"

#include <fcntl.h>
#include <unistd.h>

#ifdef _WIN32
#include "text/wide_text.h"
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
constexpr unsigned char END_OF_TEXT = 26;
constexpr size_t BLOCK_BYTES = 64 * 1024;

unsigned char block[BLOCK_BYTES];
size_t block_len = 0;
size_t block_pos = 0;
int file = -1;
bool ended = true;
ReadFunction read_function = nullptr;

// The first `byte` in [from, end), or end.
const unsigned char* find_byte(const unsigned char* from, const unsigned char* end, unsigned char byte) {
  const void* at = std::memchr(from, byte, static_cast<size_t>(end - from));
  return at ? static_cast<const unsigned char*>(at) : end;
}

// Where the block's next CR or byte 26 is, at or after block_pos (block_len
// when there is none): looked for once a block, and again only once passed,
// not once a line.
size_t next_stop = 0;
bool next_stop_known = false;

const unsigned char* next_cr_or_end_of_text() {
  if (!next_stop_known || next_stop < block_pos) {
    const unsigned char* from = block + block_pos;
    const unsigned char* cr = find_byte(from, block + block_len, '\r');
    next_stop = static_cast<size_t>(find_byte(from, cr, END_OF_TEXT) - block);
    next_stop_known = true;
  }
  return block + next_stop;
}

// The file has ended, or failed: nothing more is read from it.
void finish() {
  ended = true;
  block_len = 0;
  block_pos = 0;
  next_stop_known = false;
}

// Reads the next block; its length, 0 at the end of the file, -1 on an error.
ssize_t read_block() {
  ssize_t n;
  do {
    n = read_function ? read_function(file, block, sizeof block) : read(file, block, sizeof block);
  } while (n < 0 && errno == EINTR);
  block_len = n > 0 ? static_cast<size_t>(n) : 0;
  block_pos = 0;
  next_stop_known = false;
  return n;
}

// The next byte without taking it; -1 at the end of the file.
int peek_byte() {
  if (block_pos == block_len) {
    if (ended) return -1;
    if (read_block() <= 0) {
      finish();
      return -1;
    }
  }
  return block[block_pos];
}

// The next character as text mode gives it; -1 at the end of the text.
int next_char() {
  int b = peek_byte();
  if (b < 0) return -1;
  ++block_pos;
  if (b == END_OF_TEXT) {
    finish();
    return -1;
  }
  // The LF may be the first byte of the next block.
  if (b == '\r' && peek_byte() == '\n') {
    ++block_pos;
    return '\n';
  }
  return b;
}
}  // namespace

bool dos_text_open(const char* path) {
  dos_text_close();
#ifdef _WIN32
  file = open_utf8(path, O_RDONLY);
#else
  file = open(path, O_RDONLY | O_CLOEXEC);
#endif
  if (file < 0) return false;
  ended = false;
  ssize_t n = read_block();
  if (n < 0) {
    int error = errno;
    dos_text_close();
    errno = error;
    return false;
  }
  if (n == 0) finish();
  return true;
}

size_t dos_text_read_line(char* buf, size_t size) {
  if (size == 0) return 0;
  size_t n = 0;
  while (n < size - 1) {
    // Bytes that text mode passes as they are, straight from the block: up
    // to the newline (taken too), a CR, a byte 26 or the room left.
    const unsigned char* from = block + block_pos;
    const unsigned char* end = block + std::min(block_len, block_pos + (size - 1 - n));
    const unsigned char* stop = find_byte(from, end, '\n');
    stop = std::min(stop, next_cr_or_end_of_text());
    bool newline = stop < end && *stop == '\n';
    if (newline) ++stop;
    size_t taken = static_cast<size_t>(stop - from);
    std::memcpy(buf + n, from, taken);
    n += taken;
    block_pos += taken;
    if (newline || n == size - 1) break;
    int ch = next_char();
    if (ch < 0) break;
    buf[n++] = static_cast<char>(ch);
    if (ch == '\n') break;
  }
  buf[n] = '\0';
  return n;
}

void dos_text_close() {
  if (file >= 0) close(file);
  file = -1;
  finish();
}

void set_dos_text_read_function(ReadFunction f) { read_function = f; }
