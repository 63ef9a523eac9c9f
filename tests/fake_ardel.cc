// Stands in for the package's menu program: records how it was started, in
// its current directory, and exits 0. ardel.args holds its arguments, argv[0]
// first, one a line; ardel.fds the descriptors it inherited beyond 0, 1 and 2.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Taken before this program opens anything, so only inherited ones show.
std::vector<int> inherited_descriptors() {
  std::vector<int> found;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return found;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    int fd = std::atoi(entry->d_name);
    if (fd > 2 && fd != dirfd(dir)) found.push_back(fd);
  }
  closedir(dir);
  return found;
}

// Writes each of `lines` to the file `name`; false when it cannot.
bool write_lines(const char* name, const std::vector<std::string>& lines) {
  FILE* file = std::fopen(name, "w");
  if (!file) return false;
  for (const std::string& line : lines) std::fprintf(file, "%s\n", line.c_str());
  return std::fclose(file) == 0;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> fds;
  for (int fd : inherited_descriptors()) fds.push_back(std::to_string(fd));
  std::vector<std::string> args(argv, argv + argc);
  return write_lines("ardel.args", args) && write_lines("ardel.fds", fds) ? 0 : 1;
}
