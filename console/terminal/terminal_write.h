// The one way bytes reach the terminal, shared by the screen and the UTF-8
// probe.
#pragma once

#include <cstddef>

// Writes all of `bytes` to the terminal, waiting while it takes no more;
// false when it is gone.
bool tty_write_all(const char* bytes, size_t length);
