// What code run in the test process writes to standard output and standard
// error, each taken through a pipe of its own.
#pragma once

#include <functional>
#include <string>

struct CapturedOutput {
  std::string out;
  std::string err;
};

// Runs `body` with descriptors 1 and 2 going to pipes, then puts them back
// (also when `body` throws) and returns what came through.
CapturedOutput capture_output(const std::function<void()>& body);
