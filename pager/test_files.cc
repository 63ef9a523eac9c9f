/*
 * Keeps one temporary folder for the whole test program, made by the first test_dir call and
 * removed with its contents when the static Folder is destroyed.
 */
#include "pager/test_files.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {
struct Folder {
  std::string path;
  Folder() {
    // A writable array, because mkdtemp replaces the X's in place.
    char name[] = "/tmp/pager_testXXXXXX";
    if (mkdtemp(name)) path = name;
  }
  ~Folder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};
}  // namespace

const std::string& test_dir() {
  static Folder folder;
  return folder.path;
}

std::string write_test_file(const std::string& name, const std::string& contents) {
  std::string path = test_dir() + "/" + name;
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}
