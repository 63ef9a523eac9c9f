#include "text/program_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int print_and_end(const char* program, const char* text) {
  errno = 0;
  // The flush is where a full disk shows: the text fits the buffer.
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  int error = errno ? errno : EIO;
  std::fprintf(stderr, "%s: can't write to standard output: %s\n", program, std::strerror(error));
  return 1;
}
