// Outside text (a path from the command line) written for a terminal to show,
// never to obey.
#pragma once

#include <cstdio>

// Writes `text` with each control character replaced by '?': the bytes 0 to
// 31 and 127, and C1 controls written in UTF-8 (C2 80 to C2 9F). All other
// bytes, UTF-8 letters included, are written as they are.
void write_harmless(std::FILE* out, const char* text);
