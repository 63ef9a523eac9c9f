/*
 * Makes a uniquely named folder under the system's temporary directory, optionally enters it, and
 * on destruction goes back and deletes it.
 */
#include "tests/support/scratch_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

ScratchFolder::ScratchFolder(bool enter) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tiempora_testXXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` holds the real name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed in " + pattern);
  path = pattern;
  if (!enter) return;
  previous = std::filesystem::current_path().string();
  std::filesystem::current_path(path);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Leaves the folder before deleting it; the error_code overloads report failures without
  // throwing from the destructor.
  if (!previous.empty()) std::filesystem::current_path(previous, ignored);
  std::filesystem::remove_all(path, ignored);
}

std::string ScratchFolder::write(const std::string& name, const std::string& bytes) const {
  std::string file = path + "/" + name;
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the path is returned.
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

const ScratchFolder& shared_scratch_folder() {
  static const ScratchFolder folder(false);
  return folder;
}
