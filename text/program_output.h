// What a program prints on standard output before it ends (its usage, its
// version), with the exit status that says whether it was written.
#pragma once

// Writes `text` on standard output and flushes it. 0 when it was all
// written; 1 otherwise (a full disk, a closed descriptor), with one line on
// standard error naming `program` and the reason.
int print_and_end(const char* program, const char* text);
