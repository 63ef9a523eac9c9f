/*
 * Repeats write until all bytes are out, since one call may take only part, and sleeps in poll
 * while a non-blocking terminal is full.
 */
#include "console/terminal/terminal_write.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

bool tty_write_all(const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t written = write(STDOUT_FILENO, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      pollfd output{STDOUT_FILENO, POLLOUT, 0};
      poll(&output, 1, -1);
    } else if (written == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}
