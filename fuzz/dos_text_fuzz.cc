// Any file read by the pager's DOS text reader, each row written by put_row
// into a cell memory. The reader must give back the file's text as text mode
// reads it (CR LF as one newline, nothing after a byte 26) in rows of at most
// 82 characters, whatever sizes the reads come in; put_row must write only
// character bytes, only columns 1 to 79 of its own row, and exactly the glyphs
// the pager's model of the tab stops expects.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "console/console.h"
#include "fuzz/fuzz_check.h"
#include "pager/dos_text.h"
#include "pager/screen_locator.h"
#include "tests/model/pager_screens.h"

namespace {
constexpr int ROWS = 25;
constexpr size_t LINE_BYTES = 83;

uint8_t cells[ROWS * ROW_BYTES];
uint8_t model[ROWS * ROW_BYTES];
size_t read_limit = 0;

ssize_t short_read(int fd, void* buf, size_t count) { return read(fd, buf, std::min(count, read_limit)); }

// The model's row written into the model's cells.
void model_put_row(int row, const char* text) {
  uint8_t* line = model + (row - 1) * ROW_BYTES;
  for (const RowByte& cell : row_bytes(text)) line[(cell.column - 1) * CELL_BYTES] = cell.byte;
}

// Blanks the cell memory yellow on blue, as the pager's page starts.
void blank_cells(uint8_t* memory) {
  for (int i = 0; i < ROWS * SCREEN_COLS; ++i) {
    memory[i * CELL_BYTES] = ' ';
    memory[i * CELL_BYTES + 1] = YELLOW_ON_BLUE;
  }
}

// A file in memory holding `bytes`, read from its start.
int file_with(const uint8_t* bytes, size_t size) {
  int fd = memfd_create("dos_text", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < size;) {
    ssize_t n = write(fd, bytes + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  return fd;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  read_limit = data[0] ? data[0] : SIZE_MAX;  // reads of 1 to 255 bytes, or whole blocks
  set_dos_text_read_function(short_read);
  int fd = file_with(data + 1, size - 1);
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  fuzz_check(dos_text_open(path.c_str()), "a readable file opens");

  blank_cells(cells);
  blank_cells(model);
  screen_base = cells;
  std::string text;
  char line[LINE_BYTES];
  for (int row = 1;; row = row % (ROWS - 1) + 1) {
    std::memset(line, 0x55, sizeof line);
    size_t n = dos_text_read_line(line, sizeof line);
    fuzz_check(n <= LINE_BYTES - 1 && line[n] == '\0', "a row is at most 82 characters, then a terminator");
    if (n == 0) break;
    fuzz_check(std::memchr(line, '\n', n - 1) == nullptr, "a newline only ends a row");
    text.append(line, n);
    cur_row = row;
    put_row(line);
    model_put_row(row, line);
    fuzz_check(std::memcmp(cells, model, sizeof cells) == 0, "put_row writes the row's glyphs and nothing else");
  }
  fuzz_check(dos_text_read_line(line, sizeof line) == 0, "the end of the text stays the end");
  fuzz_check(text == dos_text_mode(std::string(reinterpret_cast<const char*>(data) + 1, size - 1)),
             "the rows are the file's text as text mode reads it");
  dos_text_close();
  close(fd);
  set_dos_text_read_function(nullptr);
  return 0;
}
