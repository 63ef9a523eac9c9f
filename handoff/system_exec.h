// What each platform's hand-off gives the shared part (handoff.cc).
#pragma once

// Starts `path` from the current directory in place of this program, as
// execv does: returns only when that failed, with errno set.
int system_exec(const char* path, char* const args[]);
// One line on standard error, in the form the platform's console shows.
void print_error_line(const char* text);
