#include "dta/dta_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

FileCalls file_calls = {::write, ::fsync, ::rename};

namespace {
// A read that a signal does not cut short.
ssize_t read_retrying(int fd, char* buffer, size_t size) {
  ssize_t n;
  do n = read(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  return n;
}

// Writes every byte or fails with errno set.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = file_calls.write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// What a file that is not a regular one is, in words.
const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// What stands at OUT: the file to replace (the target of a link), whether it
// exists, and its status; a reason when it must not be replaced.
struct Target {
  std::string path;
  bool exists = false;
  struct stat status = {};
};

// Finds the file OUT stands for; empty when it may be replaced, otherwise why not.
std::string find_target(const char* out, const char* source, Target& target) {
  target.path = out;
  struct stat link;
  if (lstat(out, &link) != 0) return errno == ENOENT ? "" : std::strerror(errno);
  if (stat(out, &target.status) != 0)
    return errno == ENOENT ? "it is a symbolic link to a file that does not exist" : std::strerror(errno);
  target.exists = true;
  if (!S_ISREG(target.status.st_mode))
    return std::string("it is ") + kind_of(target.status.st_mode) + ", not a regular file";
  struct stat from;
  if (stat(source, &from) == 0 && from.st_dev == target.status.st_dev && from.st_ino == target.status.st_ino)
    return std::string("it is the source ") + source + " itself";
  // Root may write any file, so the mode's write bits are asked too.
  if ((target.status.st_mode & 0222) == 0 || faccessat(AT_FDCWD, out, W_OK, AT_EACCESS) != 0) return "it is read-only";
  if (S_ISLNK(link.st_mode)) {
    char* resolved = realpath(out, nullptr);
    if (!resolved) return std::strerror(errno);
    target.path = resolved;
    std::free(resolved);
  }
  return "";
}

// The new file's mode and owner: the old file's, or the umask's for a new one.
bool set_mode_and_owner(int fd, const Target& target) {
  if (!target.exists) {
    mode_t mask = umask(0);
    umask(mask);
    return fchmod(fd, 0666 & ~mask) == 0;
  }
  const struct stat& old = target.status;
  if (fchown(fd, old.st_uid, old.st_gid) != 0) (void)!fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  return fchmod(fd, old.st_mode & 07777) == 0;  // after fchown, which may clear set-id bits
}

// The pattern of the temporary file beside `path`: its name with six
// characters added, the name cut short where it would not fit then.
std::string temporary_pattern(const std::string& path) {
  constexpr char ADDED[] = ".XXXXXX";
  constexpr size_t ROOM = NAME_MAX - (sizeof ADDED - 1);
  size_t name_start = path.rfind('/') + 1;  // 0 without a slash
  size_t name_length = path.size() - name_start;
  return path.substr(0, name_start + std::min(name_length, ROOM)) + ADDED;
}

// Writes the temporary file and renames it over the target; the temporary
// file is removed on any failure.
std::string write_and_rename(const Target& target, std::string_view bytes) {
  std::string temp = temporary_pattern(target.path);
  int fd = mkstemp(temp.data());
  if (fd < 0) return std::strerror(errno);
  bool written = set_mode_and_owner(fd, target) && write_all(fd, bytes) && file_calls.fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && file_calls.rename(temp.c_str(), target.path.c_str()) == 0) return "";
  if (written) error = errno;
  unlink(temp.c_str());
  return std::strerror(error);
}

// Syncs the folder that holds `path`, so the rename itself is on disk; empty when done.
std::string sync_folder(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path();
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  std::string error = file_calls.fsync(fd) == 0 ? "" : std::strerror(errno);
  close(fd);
  return error;
}

// Holds off the signals that end the tool while a temporary file exists, so
// that it is always removed or renamed first. (The tool ignores SIGXFSZ: a
// write past a file-size limit fails like any other.)
struct HeldSignals {
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, s);
    sigprocmask(SIG_BLOCK, &held, &previous);
  }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
  sigset_t previous;
};
}  // namespace

ReadStatus read_limited(const char* path, size_t limit, std::string& bytes, int& error) {
  bytes.clear();
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return ReadStatus::failed;
  }
  bytes.resize(limit + 1);  // one byte more says the input is longer
  size_t have = 0;
  ssize_t n = 0;
  while (have < bytes.size() && (n = read_retrying(fd, bytes.data() + have, bytes.size() - have)) > 0) have += static_cast<size_t>(n);
  error = n < 0 ? errno : 0;
  close(fd);
  bytes.resize(have > limit ? limit : have);
  if (error) return ReadStatus::failed;
  return have > limit ? ReadStatus::too_long : ReadStatus::read;
}

std::string replace_file(const char* out, const char* source, std::string_view bytes) {
  Target target;
  std::string error = find_target(out, source, target);
  if (error.empty()) {
    HeldSignals held;
    error = write_and_rename(target, bytes);
  }
  if (!error.empty()) return error + "; nothing written";
  error = sync_folder(target.path);
  return error.empty() ? "" : "written, but its folder could not be synced: " + error;
}
