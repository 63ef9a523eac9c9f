// Stands in for the package's menu program on Windows: records how it was
// started, in its current folder, and exits 0. ardel.args holds its
// arguments, argv[0] first, one a line (UTF-8); ardel.folder its current
// folder; ardel.mark the variable TIEMPORA_TEST_MARK it inherited;
// ardel.console the console's input mode and whether its cursor shows, as it
// found them (as console_harness.cc writes them).
//
// With a file ardel.trips holding N, it makes N trips through the pager
// instead: each start counts one in ardel.count and, until the N-th,
// hands off to "pager.exe missing.txt", which cannot find its file and hands
// straight back. ardel.processes gets the most programs of the package seen
// running at once in this chain (this one, the ones above it, and the other
// programs they started: tests running beside it are not counted); the N-th
// start ends with status 7.
//
// Started with --enter-program-folder, it first goes to the folder above the
// current one and then back to its own with enter_program_folder, as the
// package's menu program does, before it records anything.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "handoff/handoff.h"
#include "text/wide_text.h"

namespace {
constexpr int LAST_TRIP_STATUS = 7;
constexpr const wchar_t* PACKAGE_PROGRAMS[] = {L"ardel.exe", L"pager.exe", L"tiempora.exe"};

// Writes a file of the current folder whole.
bool write_text(const char* name, const std::string& text) {
  FILE* file = std::fopen(name, "wb");
  if (!file) return false;
  std::fputs(text.c_str(), file);
  return std::fclose(file) == 0;
}

// The number a file of the current folder holds; -1 when there is none.
long read_number(const char* name) {
  FILE* file = std::fopen(name, "rb");
  if (!file) return -1;
  long n = -1;
  if (std::fscanf(file, "%ld", &n) != 1) n = -1;
  std::fclose(file);
  return n;
}

// Whether the process runs one of the package's programs.
bool of_the_package(const PROCESSENTRY32W& entry) {
  for (const wchar_t* name : PACKAGE_PROGRAMS)
    if (_wcsicmp(entry.szExeFile, name) == 0) return true;
  return false;
}

// How many programs of the package this chain runs now.
long package_processes() {
  std::vector<PROCESSENTRY32W> all;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (of_the_package(entry)) all.push_back(entry);
  CloseHandle(snapshot);
  // This program and the programs of the package above it.
  std::set<DWORD> chain;
  for (DWORD id = GetCurrentProcessId(); id && !chain.count(id);) {
    chain.insert(id);
    DWORD parent = 0;
    for (const PROCESSENTRY32W& p : all)
      if (p.th32ProcessID == id) parent = p.th32ParentProcessID;
    bool parent_ours = false;
    for (const PROCESSENTRY32W& p : all) parent_ours = parent_ours || p.th32ProcessID == parent;
    id = parent_ours ? parent : 0;
  }
  long count = static_cast<long>(chain.size());
  for (const PROCESSENTRY32W& p : all)
    if (!chain.count(p.th32ProcessID) && chain.count(p.th32ParentProcessID)) ++count;
  return count;
}

// One start of the trips: counts it, then hands off to the pager or, at the last, ends.
int make_trip(long trips) {
  long count = read_number("ardel.count");
  count = count < 0 ? 1 : count + 1;
  long most = read_number("ardel.processes");
  long now = package_processes();
  write_text("ardel.count", std::to_string(count));
  write_text("ardel.processes", std::to_string(now > most ? now : most));
  if (count >= trips) return LAST_TRIP_STATUS;
  const char* args[] = {"pager.exe", "missing.txt", nullptr};
  replace_program("pager.exe", args);
  return 1;
}
}  // namespace

int main() {
  int argc = 0;
  char** argv = utf8_arguments(&argc);
  if (argc > 1 && std::strcmp(argv[1], "--enter-program-folder") == 0) {
    SetCurrentDirectoryW(L"..");
    if (!enter_program_folder(argv[0])) return 1;
  }
  std::string lines;
  for (int i = 0; i < argc; ++i) lines += std::string(argv[i]) + "\n";
  wchar_t folder[MAX_PATH * 4];
  DWORD length = GetCurrentDirectoryW(MAX_PATH * 4, folder);
  const char* mark = std::getenv("TIEMPORA_TEST_MARK");
  DWORD mode = 0;
  GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
  CONSOLE_CURSOR_INFO cursor = {};
  GetConsoleCursorInfo(GetStdHandle(STD_OUTPUT_HANDLE), &cursor);
  std::string console = std::to_string(mode) + " " + (cursor.bVisible ? "1" : "0");
  bool recorded = write_text("ardel.args", lines) &&
                  write_text("ardel.folder", utf8_from_wide(std::wstring(folder, length)) + "\n") &&
                  write_text("ardel.mark", mark ? mark : "") && write_text("ardel.console", console);
  if (!recorded) return 1;
  long trips = read_number("ardel.trips");
  return trips > 0 ? make_trip(trips) : 0;
}
