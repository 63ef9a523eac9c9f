#include "tests/support/captured_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {
// One descriptor sent into a pipe, its bytes read meanwhile on a thread of
// its own so that a writer never blocks on a full pipe.
class PipedDescriptor {
 public:
  explicit PipedDescriptor(int fd) : fd_(fd), saved_(dup(fd)) {
    int ends[2];
    if (saved_ < 0 || pipe(ends) != 0 || dup2(ends[1], fd) < 0) throw std::runtime_error("cannot capture output");
    close(ends[1]);
    reader_ = std::thread([this, read_end = ends[0]] {
      char buffer[4096];
      for (;;) {
        ssize_t n = read(read_end, buffer, sizeof buffer);
        if (n > 0) bytes_.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR) break;
      }
      close(read_end);
    });
  }
  // Puts the descriptor back, which closes the pipe's last write end.
  std::string finish() {
    if (saved_ >= 0) {
      dup2(saved_, fd_);
      close(saved_);
      saved_ = -1;
      reader_.join();
    }
    return bytes_;
  }
  ~PipedDescriptor() { finish(); }

 private:
  int fd_;
  int saved_;
  std::string bytes_;
  std::thread reader_;
};
}  // namespace

CapturedOutput capture_output(const std::function<void()>& body) {
  std::fflush(nullptr);
  PipedDescriptor out(STDOUT_FILENO), err(STDERR_FILENO);
  body();
  std::fflush(nullptr);
  return {out.finish(), err.finish()};
}
