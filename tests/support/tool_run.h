// Runs a command's main in the test process, capturing what it writes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// A command's main that writes through the streams it is given.
using ToolMain = int (*)(int argc, const char* const args[], FILE* out, FILE* err);

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs `tool` with `args` after its name. Standard output goes to `out` when
// given (and is then not captured), to memory otherwise; standard error to
// memory. The captures need no temporary folder: a test may run as a user
// who cannot write one.
ToolRun run_tool(ToolMain tool, std::vector<std::string> args, FILE* out = nullptr);
