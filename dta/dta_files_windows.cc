// The data tool's files on Windows: the same promises as on POSIX systems,
// kept with Windows's own calls. The new file is written beside OUT with
// write-through, flushed to the disk, then moved over OUT in one step
// (MoveFileExW, replacing it, with write-through), so OUT is either the old
// file or the whole new one. Names are UTF-8 (text/wide_text.h).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "dta/dta_files.h"
#include "text/wide_text.h"

namespace {
// The system's text for a Windows error, without its final full stop.
std::string message_of(DWORD error) {
  wchar_t* text = nullptr;
  DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = length ? std::wstring(text, length) : L"error " + std::to_wstring(error);
  if (text) LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.')) wide.pop_back();
  return utf8_from_wide(wide);
}

// The file's identity, to tell whether two names are one file.
bool identity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool known = GetFileInformationByHandle(file, &info) && GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  return known;
}

// Why OUT must not be replaced, or empty.
std::string refusal(const std::wstring& out, const std::wstring& source) {
  DWORD attributes = GetFileAttributesW(out.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? "" : message_of(error);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "it is a directory, not a regular file";
  BY_HANDLE_FILE_INFORMATION target, from;
  if (!identity(out, target)) return "it is not a regular file";
  if (identity(source, from) && from.dwVolumeSerialNumber == target.dwVolumeSerialNumber &&
      from.nFileIndexHigh == target.nFileIndexHigh && from.nFileIndexLow == target.nFileIndexLow)
    return "it is the source " + utf8_from_wide(source) + " itself";
  if (attributes & FILE_ATTRIBUTE_READONLY) return "it is read-only";
  return "";
}

// Writes the bytes beside OUT, flushes them and moves the file over OUT; the
// temporary file is removed on any failure. Empty when done, or the reason.
std::string write_and_move(const std::wstring& out, std::string_view bytes) {
  std::wstring temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned n = GetCurrentProcessId(); file == INVALID_HANDLE_VALUE; ++n) {
    temp = out + L"." + std::to_wstring(n) + L".tmp";
    file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return message_of(GetLastError());
  }
  bool written = true;
  while (written && !bytes.empty()) {
    DWORD chunk = bytes.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(bytes.size()), done = 0;
    written = WriteFile(file, bytes.data(), chunk, &done, nullptr) && done == chunk;
    bytes.remove_prefix(done);
  }
  written = written && FlushFileBuffers(file);
  DWORD error = GetLastError();
  CloseHandle(file);
  if (written && MoveFileExW(temp.c_str(), out.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return "";
  if (written) error = GetLastError();
  DeleteFileW(temp.c_str());
  return message_of(error);
}
}  // namespace

ReadStatus read_limited(const char* path, size_t limit, std::string& bytes, int& error) {
  bytes.clear();
  int fd = open_utf8(path, O_RDONLY);
  if (fd < 0) {
    error = errno;
    return ReadStatus::failed;
  }
  bytes.resize(limit + 1);  // one byte more says the input is longer
  size_t have = 0;
  int n = 0;
  while (have < bytes.size()) {
    size_t want = bytes.size() - have;
    n = _read(fd, bytes.data() + have, static_cast<unsigned>(want > (1u << 20) ? (1u << 20) : want));
    if (n <= 0) break;
    have += static_cast<size_t>(n);
  }
  error = n < 0 ? errno : 0;
  _close(fd);
  bytes.resize(have > limit ? limit : have);
  if (error) return ReadStatus::failed;
  return have > limit ? ReadStatus::too_long : ReadStatus::read;
}

std::string replace_file(const char* out, const char* source, std::string_view bytes) {
  std::wstring wide_out = wide_from_utf8(out);
  std::string error = refusal(wide_out, wide_from_utf8(source));
  if (error.empty()) error = write_and_move(wide_out, bytes);
  return error.empty() ? "" : error + "; nothing written";
}
