// A fresh folder for a test's files, removed with everything in it when the
// object goes.
#pragma once

#include <string>

struct ScratchFolder {
  // Made the current directory for the object's lifetime unless `enter` is
  // false.
  explicit ScratchFolder(bool enter = true);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  // Writes `bytes` to `name` in the folder; its path.
  std::string write(const std::string& name, const std::string& bytes) const;
  std::string path;
  std::string previous;  // the current directory before; empty when not entered
};

// One folder for the whole test program, left aside (the current directory
// stays), removed at exit.
const ScratchFolder& shared_scratch_folder();
