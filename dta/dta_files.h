// The files the data tool reads and writes: every input read with a limit,
// and an output replaced in one step or not at all.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

// More than any source text of fifteen records needs, and far more than a
// data file holds.
constexpr size_t INPUT_LIMIT = 256 * 1024;

enum class ReadStatus { read, too_long, failed };
// Reads `path` into `bytes`, at most `limit` bytes: too_long when it holds
// more; failed with `error` set (an errno) when it cannot be opened or read.
ReadStatus read_limited(const char* path, size_t limit, std::string& bytes, int& error);

// Replaces the file `out` with `bytes`: written beside it, synced, renamed
// into place and its folder synced. An existing OUT keeps its mode, and its
// owner and group where the process may set them; through a symbolic link
// the file it points to is replaced and the link kept. Refused, with nothing
// written, when OUT is `source` by any name, is not a regular file, links to
// nothing or is read-only. Returns empty when done, otherwise what went wrong
// and whether the file was written; when it was not, the old file is as it
// was and no temporary file is left.
std::string replace_file(const char* out, const char* source, std::string_view bytes);

// The calls that put the new file's bytes on disk and into place, in order:
// the writes, the file's sync, the rename, the folder's sync. The system's
// own; a test may stand in its recorders to see that order.
struct FileCalls {
  ssize_t (*write)(int fd, const void* bytes, size_t length);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};
extern FileCalls file_calls;
