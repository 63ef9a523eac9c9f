/*
 * Gives the command temporary files as its output and error streams, then reads both back once it
 * has returned.
 */
#include "dta/tool_run.h"

#include "dta/dta_tool.h"

std::string contents(FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return text;
}

ToolRun run_tool(std::vector<std::string> args) {
  args.insert(args.begin(), "tiempora-dta");
  std::vector<const char*> argv;
  // The pointers borrow from `args`, so the program name must go in before they are taken.
  for (const std::string& a : args) argv.push_back(a.c_str());
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  int status = dta_tool(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, contents(out), contents(err)};
}
