// Text files read as DOS text mode reads them: a CR LF pair is one newline
// and a byte 26 ends the file; every other byte, a lone CR included, is kept
// as it is. One file at a time, through one fixed block buffer, so memory
// stays the same whatever the file's size or line lengths.
#pragma once

#include <sys/types.h>

#include <cstddef>

// Opens `path` and reads its first block. False, with errno set, when the
// file cannot be opened or read (a directory, for one).
bool dos_text_open(const char* path);
// Reads like fgets: characters up to and including the next newline, at most
// size - 1 of them, then a terminator. Returns how many characters it read, 0
// when nothing was left. A read error ends the text as the end of the file
// does.
size_t dos_text_read_line(char* buf, size_t size);
void dos_text_close();

// Tests replace the read call; `nullptr` restores read.
using ReadFunction = ssize_t (*)(int fd, void* buf, size_t count);
void set_dos_text_read_function(ReadFunction read_function);
