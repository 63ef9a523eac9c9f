// The tiempora-dta command: compile, dump and check tiempora.dta.
#pragma once

#include <cstdio>

// Runs the command `args` (args[0] is the program name). Exit status: 0 done,
// 1 the input has errors or warnings or a file could not be used, 2 bad
// arguments.
int dta_tool(int argc, const char* const args[], FILE* out, FILE* err);
