// Files as the tests read them.
#pragma once

#include <string>

// A file's bytes; empty when it cannot be read.
std::string read_file(const std::string& path);
