// The hand-off on Windows, which cannot replace a running program with
// another. The first program of the package started from the shell stays as
// a small runner: it starts ardel.exe in the same console, waits for it, and
// ends with its status, so the shell waits for the whole chain. A program the
// runner started hands off by telling the runner, through an inherited pipe,
// what to start next (the program, its command line and its folder) and then
// ending; the runner starts that one. However many trips a learner makes,
// two processes run: the runner and the program in use.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "handoff/handoff.h"
#include "handoff/system_exec.h"
#include "handoff/windows_command_line.h"
#include "text/wide_text.h"

namespace {
// Names the runner's pipe (the handle's number) for the programs it starts.
constexpr const wchar_t* RUNNER_VARIABLE = L"TIEMPORA_HANDOFF_PIPE";
constexpr DWORD PIPE_BYTES = 256 * 1024;
constexpr DWORD MAX_REQUEST_CHARS = 3 * 32768;
// The status a program ends with once it has left the runner its request: no
// program of the package ends with it otherwise.
constexpr long HANDED_OFF = 0x48414E44;

// What a program asks the runner to start: three texts, each ending in NUL.
struct Request {
  std::wstring program, command_line, folder;
};

// The current folder, where ardel.exe and the programs are looked for.
std::wstring current_folder() {
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  folder.resize(GetCurrentDirectoryW(size, folder.data()));
  return folder;
}

// The argument vector as one command line (argv[0] first).
std::wstring command_line_of(char* const args[]) {
  std::u16string line;
  for (int i = 0; args[i]; ++i) {
    std::wstring wide = wide_from_utf8(args[i]);
    append_argument(line, std::u16string(wide.begin(), wide.end()));
  }
  return std::wstring(line.begin(), line.end());
}

// The runner's pipe, when this program was started by a runner. A variable
// that names anything but a pipe of this process (one inherited from
// elsewhere) makes this program the runner of a chain of its own.
HANDLE runner_pipe() {
  wchar_t value[32];
  DWORD length = GetEnvironmentVariableW(RUNNER_VARIABLE, value, 32);
  if (length == 0 || length >= 32) return nullptr;
  HANDLE pipe = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::wcstoull(value, nullptr, 10)));
  DWORD flags = 0;
  if (!GetHandleInformation(pipe, &flags) || GetFileType(pipe) != FILE_TYPE_PIPE) return nullptr;
  return pipe;
}

// The errno value of a Windows error, for the hand-off's message.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return ENOEXEC;
  }
}

// Starts the request's program in this console and waits for it; its exit
// status, or -1 with errno set when it could not be started.
long start_and_wait(const Request& request) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::wstring line = request.command_line;
  if (!CreateProcessW(request.program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, request.folder.c_str(),
                      &startup, &process)) {
    errno = errno_of(GetLastError());
    return -1;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  return static_cast<long>(status);
}

// The request the program that just ended wrote whole before it ended with
// HANDED_OFF. The pipe may not show it yet when the runner sees the program
// end, so the runner reads until it has all three texts.
bool take_request(HANDLE pipe, Request& request) {
  std::string bytes;
  auto texts = [&bytes] {
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    return text;
  };
  for (std::wstring text; std::count(text.begin(), text.end(), L'\0') < 3; text = texts()) {
    char buffer[4096];
    DWORD got = 0;
    if (!ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) || got == 0) return false;
    bytes.append(buffer, got);
  }
  std::wstring text = texts();
  size_t first = text.find(L'\0'), second = text.find(L'\0', first + 1);
  request.program = text.substr(0, first);
  request.command_line = text.substr(first + 1, second - first - 1);
  request.folder = text.substr(second + 1, text.find(L'\0', second + 1) - second - 1);
  return true;
}

// While it waits, the runner leaves Ctrl-C and Ctrl-Break to the program in
// use (they reach every program of the console).
BOOL WINAPI runner_ignores(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

// Becomes the chain's runner: runs the first request and every one that
// follows, then ends with the last program's status. Returns only when the
// first could not be started.
void run_chain(Request request) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherited, PIPE_BYTES)) {
    errno = ENOMEM;
    return;
  }
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  SetEnvironmentVariableW(RUNNER_VARIABLE, std::to_wstring(reinterpret_cast<uintptr_t>(write_end)).c_str());
  SetConsoleCtrlHandler(runner_ignores, TRUE);
  long status = start_and_wait(request);
  if (status < 0) {
    int error = errno;
    SetConsoleCtrlHandler(runner_ignores, FALSE);
    SetEnvironmentVariableW(RUNNER_VARIABLE, nullptr);
    CloseHandle(read_end);
    CloseHandle(write_end);
    errno = error;
    return;
  }
  // A later program that cannot be started ends the chain as a failed
  // hand-off ends a program: with status 0.
  while (status == HANDED_OFF) {
    if (!take_request(read_end, request)) {
      status = 1;
      break;
    }
    long next = start_and_wait(request);
    if (next < 0) {
      write_utf8(stderr, "can't start " + utf8_from_wide(request.program) + ": " + std::strerror(errno) + "\n");
      status = 0;
      break;
    }
    status = next;
  }
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(status));
}

// Tells the runner what to start in this program's place, then ends.
void ask_runner(HANDLE pipe, const Request& request) {
  std::wstring text = request.program + L'\0' + request.command_line + L'\0' + request.folder + L'\0';
  DWORD written = 0;
  std::fflush(nullptr);
  if (WriteFile(pipe, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr) &&
      written == text.size() * sizeof(wchar_t))
    ExitProcess(static_cast<UINT>(HANDED_OFF));
  errno = EPIPE;
}
}  // namespace

// Starts the program in this one's place through the chain's runner.
int system_exec(const char* path, char* const args[]) {
  // A name without an extension is a program's: "tiempora" is tiempora.exe.
  std::wstring name = wide_from_utf8(path);
  if (name.find(L'.', name.find_last_of(L"\\/") + 1) == std::wstring::npos) name += L".exe";
  Request request{current_folder() + L"\\" + name, command_line_of(args), current_folder()};
  if (request.command_line.size() + request.program.size() + request.folder.size() > MAX_REQUEST_CHARS) {
    errno = ENAMETOOLONG;
    return -1;
  }
  // As execv does, a missing program fails here, in the program that asked.
  DWORD attributes = GetFileAttributesW(request.program.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    errno = attributes == INVALID_FILE_ATTRIBUTES ? errno_of(GetLastError()) : EACCES;
    return -1;
  }
  if (HANDLE pipe = runner_pipe())
    ask_runner(pipe, request);
  else
    run_chain(request);
  return -1;
}

bool enter_program_folder(const char*) {
  std::wstring file(32768, L'\0');
  DWORD length = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
  if (length == 0 || length >= file.size()) return false;
  file.resize(length);
  size_t slash = file.find_last_of(L"\\/");
  return slash != std::wstring::npos && SetCurrentDirectoryW(file.substr(0, slash).c_str());
}

void print_error_line(const char* text) { write_utf8(stderr, std::string(text) + "\n"); }
