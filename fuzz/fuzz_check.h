// A failed property in a fuzz target: says which, then aborts, so libFuzzer
// keeps the input and a corpus replay fails.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void fuzz_check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}
