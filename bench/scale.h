// The pager paged through a very large file as fast as it takes keys, its
// resident memory read once the first page is up and again at the end.
#pragma once

#include <cstdint>
#include <string>

#include "bench/walk.h"

struct ScaleRun {
  uint64_t pages = 0;        // keys typed to reach the end
  long start_kb = -1;        // VmRSS with the first page shown
  long end_kb = -1;          // VmRSS at the end prompt
  bool reached_end = false;  // the file was closed: the end was read
  double seconds = 0;
  std::string failure;  // what went wrong, when the run broke off
};

// `scene` shows `file`; `pages` keys take it to its end prompt.
ScaleRun page_to_end(const Scene& scene, const std::string& file, uint64_t pages);
