// Runs tiempora-dta's command in the test process, capturing what it writes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// `args` without the program name.
ToolRun run_tool(std::vector<std::string> args);
// What was written to `file`, which is then closed.
std::string contents(FILE* file);
