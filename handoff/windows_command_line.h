// An argument vector as one Windows command line, quoted so that the C
// runtime's parsing (and CommandLineToArgvW) gives back the same vector.
#pragma once

#include <string>

// Appends `argument` to `line` behind a single blank (none before the first),
// in quotes only when it is empty or holds a blank, a tab or a quote.
void append_argument(std::u16string& line, const std::u16string& argument);
