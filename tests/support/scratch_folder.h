// A fresh folder made the current directory for the object's lifetime.
#pragma once

#include <string>

struct ScratchFolder {
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  void write(const std::string& name, const std::string& bytes) const;
  std::string path;
  std::string previous;
};
