/*
 * Calls a tool's main as a plain function, with a made-up program name and in-memory streams, and
 * returns its status and output.
 */
#include "tests/support/tool_run.h"

#include <stdio.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {
// A stream written into memory; `text` and `size` hold what was written once
// it is closed.
struct MemoryStream {
  char* text = nullptr;
  size_t size = 0;
  FILE* file = nullptr;
  MemoryStream() {
    file = open_memstream(&text, &size);
    if (!file) throw std::runtime_error(std::string("open_memstream: ") + std::strerror(errno));
  }
  // Also covers a tool that throws: the stream is still open then, whereas take() has set `file`
  // to null.
  ~MemoryStream() {
    if (file) std::fclose(file);
    std::free(text);
  }
  std::string take() {
    // Closing comes first, because it brings `text` and `size` up to date.
    std::fclose(file);
    file = nullptr;
    return std::string(text, size);
  }
};
}  // namespace

ToolRun run_tool(ToolMain tool, std::vector<std::string> args, FILE* out) {
  // Inserted before the pointers are collected, since inserting can move the strings.
  args.insert(args.begin(), "tool");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  MemoryStream captured_out, captured_err;
  int status = tool(static_cast<int>(argv.size()), argv.data(), out ? out : captured_out.file, captured_err.file);
  return {status, captured_out.take(), captured_err.take()};
}
