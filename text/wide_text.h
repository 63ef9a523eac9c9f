// Windows keeps names and messages in UTF-16; the programs keep them in
// UTF-8. These convert at the edges: the command line, file names, and
// messages written to a console.
#pragma once

#include <cstdio>
#include <string>

std::wstring wide_from_utf8(const std::string& text);
std::string utf8_from_wide(const std::wstring& text);

// The program's arguments as UTF-8, from the wide command line; *argc is set.
char** utf8_arguments(int* argc);

// Opens the file with a UTF-8 name, in binary mode (text mode changes bytes)
// and not inherited by programs started later; as open() does, -1 and errno.
int open_utf8(const char* path, int flags);

// Writes UTF-8 text to `stream`: through the console's wide output when the
// stream is a console, so that every name shows as it is, as bytes otherwise.
void write_utf8(FILE* stream, const std::string& text);
