/*
 * Converts text between UTF-8 and UTF-16 where the program meets Windows. The two string
 * conversions do the work, and the argument, file and console functions call them just before or
 * after a wide system call.
 */
#include "text/wide_text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include <vector>

std::wstring wide_from_utf8(const std::string& text) {
  // The conversion call treats a length of zero as an error, so empty text is answered here.
  if (text.empty()) return {};
  // The first call only measures. Passing the length keeps NULs inside the text and adds no
  // terminator to the count.
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string utf8_from_wide(const std::wstring& text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr, nullptr);
  return narrow;
}

char** utf8_arguments(int* argc) {
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), argc);
  // Kept for the whole run, as the runtime keeps argv.
  static std::vector<std::string> texts;
  static std::vector<char*> args;
  for (int i = 0; i < *argc; ++i) texts.push_back(utf8_from_wide(wide[i]));
  // Pointers are taken once every text is in place, since a growing vector moves its strings. Both
  // vectors only grow, so this is to be called once.
  for (std::string& text : texts) args.push_back(text.data());
  args.push_back(nullptr);
  LocalFree(wide);
  return args.data();
}

int open_utf8(const char* path, int flags) {
  return _wopen(wide_from_utf8(path).c_str(), flags | O_BINARY | O_NOINHERIT);
}

void write_utf8(FILE* stream, const std::string& text) {
  // The console write bypasses the stream's buffer, so what is already waiting there must go out
  // first to keep the order.
  std::fflush(stream);
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode;
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    std::wstring wide = wide_from_utf8(text);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::fputs(text.c_str(), stream);
  std::fflush(stream);
}
