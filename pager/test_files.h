// Files for the pager's tests, in a temporary folder removed at exit.
#pragma once

#include <string>

// The folder, created on first use.
const std::string& test_dir();
// Writes `contents` to `name` in the folder; returns its path.
std::string write_test_file(const std::string& name, const std::string& contents);
