// Runs a program in this console, as a user at a Windows console would, and
// writes what it showed. Built for Windows; the tests run it under wine.
//
//   console_harness.exe STEPS OUT ROWS PROGRAM [ARGUMENT...]
//
// The console's window is made 80 columns by ROWS (ROWS:BUFFER puts it at
// the end of a screen buffer of BUFFER rows, as a console with scrollback
// has it; ROWS:BUFFER:COLUMNS makes it COLUMNS wide), filled with a shell's
// leftover text ("x" in the console's colours), the program is started in it (in the current folder), and each line of
// the file STEPS is done in turn:
//   screen            once the window has been still for 150 ms, its cells
//   key VK CHAR MODS  a key pressed and released (numbers, as the console's
//                     key events carry them: virtual key, character, control
//                     key state)
//   text TEXT         each character of TEXT typed as its key
//   break             Ctrl-C as the console's own event
//   window TOP BUFFER the window moved to start at the buffer's row TOP, then
//                     the buffer made BUFFER rows tall (the window must fit
//                     in both), as a user scrolling and resizing the console
//                     does: the resize is the console's last event
// OUT gets, for each screen, "screen ROWS" and ROWS lines of 80 cells
// ("CCCC:AA", the character and attribute in hex) and "outside N", the
// number of the window's cells right of column 80 that are not blank, and at the end
// "exit STATUS" once the program has ended (within 60 s) or "running".
// "found MODE CURSOR" first and "left MODE CURSOR" last give the console's
// input mode and whether its cursor shows, before the program and after it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {
constexpr DWORD STILL_MS = 150;
constexpr DWORD POLL_MS = 10;
constexpr DWORD FIRST_FRAME_MS = 15000;
// Every scenario ends its program; a hundred trips through the menu program
// take 20 s on a loaded machine, and several times that beside other wine tests.
constexpr DWORD EXIT_MS = 240000;

HANDLE input, output;
int rows = 25;
int columns = 80;

// The cells of the console's visible window, ROWS rows of 80.
std::vector<CHAR_INFO> window_cells() {
  std::vector<CHAR_INFO> cells(static_cast<size_t>(rows) * 80);
  CONSOLE_SCREEN_BUFFER_INFO info;
  GetConsoleScreenBufferInfo(output, &info);
  SMALL_RECT area = info.srWindow;
  area.Right = static_cast<SHORT>(area.Left + 79);
  area.Bottom = static_cast<SHORT>(area.Top + rows - 1);
  ReadConsoleOutputW(output, cells.data(), COORD{80, static_cast<SHORT>(rows)}, COORD{0, 0}, &area);
  return cells;
}

// Whether two reads of the window show the same characters in the same colours.
bool same(const std::vector<CHAR_INFO>& a, const std::vector<CHAR_INFO>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Char.UnicodeChar != b[i].Char.UnicodeChar || a[i].Attributes != b[i].Attributes) return false;
  return true;
}

// The window's cells once they have not changed for 150 ms.
std::vector<CHAR_INFO> still_cells() {
  std::vector<CHAR_INFO> last = window_cells();
  DWORD still_since = GetTickCount();
  while (GetTickCount() - still_since < STILL_MS) {
    Sleep(POLL_MS);
    std::vector<CHAR_INFO> now = window_cells();
    if (!same(now, last)) {
      last = now;
      still_since = GetTickCount();
    }
  }
  return last;
}

// Writes the still window as a "screen" record.
// How many of the window's cells right of column 80 hold anything but a blank.
int outside_marks() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  GetConsoleScreenBufferInfo(output, &info);
  int marks = 0;
  for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
    for (SHORT col = static_cast<SHORT>(info.srWindow.Left + 80); col <= info.srWindow.Right; ++col) {
      wchar_t ch = L' ';
      DWORD read = 0;
      ReadConsoleOutputCharacterW(output, &ch, 1, COORD{col, row}, &read);
      if (ch != L' ') ++marks;
    }
  }
  return marks;
}

void write_screen(FILE* out) {
  std::vector<CHAR_INFO> cells = still_cells();
  std::fprintf(out, "screen %d\n", rows);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < 80; ++col) {
      const CHAR_INFO& c = cells[static_cast<size_t>(row) * 80 + static_cast<size_t>(col)];
      std::fprintf(out, "%04X:%02X ", c.Char.UnicodeChar, c.Attributes & 0xFF);
    }
    std::fputc('\n', out);
  }
  std::fprintf(out, "outside %d\n", outside_marks());
  std::fflush(out);
}

// Puts a key's press and release in the console's input, then waits for the window to be still.
void press(WORD virtual_key, WCHAR character, DWORD modifiers) {
  INPUT_RECORD records[2] = {};
  for (int i = 0; i < 2; ++i) {
    records[i].EventType = KEY_EVENT;
    KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
    k.bKeyDown = i == 0;
    k.wRepeatCount = 1;
    k.wVirtualKeyCode = virtual_key;
    k.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(virtual_key, 0));
    k.uChar.UnicodeChar = character;
    k.dwControlKeyState = modifiers;
  }
  DWORD written = 0;
  WriteConsoleInputW(input, records, 2, &written);
  still_cells();
}

// Presses the key of each character, with Shift where the keyboard needs it.
void type_text(const std::wstring& text) {
  for (wchar_t ch : text) {
    SHORT key = VkKeyScanW(ch);
    WORD virtual_key = key == -1 ? 0 : static_cast<WORD>(key & 0xFF);
    DWORD modifiers = key != -1 && (key & 0x100) ? SHIFT_PRESSED : 0;
    press(virtual_key, ch, modifiers);
  }
}

// Writes the console's input mode and whether its cursor shows.
void write_console_state(FILE* out, const char* when) {
  DWORD mode = 0;
  GetConsoleMode(input, &mode);
  CONSOLE_CURSOR_INFO cursor = {};
  GetConsoleCursorInfo(output, &cursor);
  std::fprintf(out, "%s %lu %d\n", when, mode, cursor.bVisible ? 1 : 0);
}

// The harness outlives the program's Ctrl-C.
BOOL WINAPI ignore_break(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

std::wstring quoted(const wchar_t* argument) { return std::wstring(L"\"") + argument + L"\""; }

// Does each step of the file in turn.
void run_steps(const wchar_t* steps_path, FILE* out) {
  FILE* steps = _wfopen(steps_path, L"rb");
  if (!steps) return;
  char line[4096];
  while (std::fgets(line, sizeof line, steps)) {
    std::string step(line);
    while (!step.empty() && (step.back() == '\n' || step.back() == '\r')) step.pop_back();
    if (step == "screen") {
      write_screen(out);
    } else if (step == "break") {
      GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
      still_cells();
    } else if (step.rfind("window ", 0) == 0) {
      int top = 0, buffer_rows = rows;
      std::sscanf(step.c_str() + 7, "%d %d", &top, &buffer_rows);
      SMALL_RECT window = {0, static_cast<SHORT>(top), static_cast<SHORT>(columns - 1),
                           static_cast<SHORT>(top + rows - 1)};
      SetConsoleWindowInfo(output, TRUE, &window);
      SetConsoleScreenBufferSize(output, COORD{static_cast<SHORT>(columns), static_cast<SHORT>(buffer_rows)});
      still_cells();
    } else if (step.rfind("key ", 0) == 0) {
      unsigned long vk = 0, ch = 0, mods = 0;
      std::sscanf(step.c_str() + 4, "%lu %lu %lu", &vk, &ch, &mods);
      press(static_cast<WORD>(vk), static_cast<WCHAR>(ch), mods);
    } else if (step.rfind("text ", 0) == 0) {
      std::string text = step.substr(5);
      int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
      std::wstring wide(static_cast<size_t>(size), L'\0');
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
      type_text(wide);
    }
  }
  std::fclose(steps);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5) {
    std::fputs("usage: console_harness STEPS OUT ROWS PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, 0, nullptr);
  output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  rows = _wtoi(argv[3]);
  const wchar_t* buffer_part = std::wcschr(argv[3], L':');
  int buffer_rows = buffer_part ? _wtoi(buffer_part + 1) : rows;
  const wchar_t* columns_part = buffer_part ? std::wcschr(buffer_part + 1, L':') : nullptr;
  columns = columns_part ? _wtoi(columns_part + 1) : 80;
  SMALL_RECT small = {0, 0, 0, 0};
  SetConsoleWindowInfo(output, TRUE, &small);
  SetConsoleScreenBufferSize(output, COORD{static_cast<SHORT>(columns), static_cast<SHORT>(buffer_rows)});
  SMALL_RECT window = {0, static_cast<SHORT>(buffer_rows - rows), static_cast<SHORT>(columns - 1),
                       static_cast<SHORT>(buffer_rows - 1)};
  SetConsoleWindowInfo(output, TRUE, &window);
  DWORD filled = 0;
  FillConsoleOutputCharacterW(output, L'x', static_cast<DWORD>(columns * buffer_rows), COORD{0, 0}, &filled);
  SetConsoleCursorPosition(output, COORD{0, window.Top});
  FlushConsoleInputBuffer(input);
  FILE* out = _wfopen(argv[2], L"wb");
  if (!out) return 2;
  write_console_state(out, "found");

  std::wstring command_line = quoted(argv[4]);
  for (int i = 5; i < argc; ++i) command_line += L" " + quoted(argv[i]);
  std::vector<CHAR_INFO> before = window_cells();
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(argv[4], command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "console_harness: cannot start the program (error %lu)\n", GetLastError());
    return 2;
  }
  SetConsoleCtrlHandler(ignore_break, TRUE);
  // The first frame: the window changes, or the program ends without drawing.
  DWORD start = GetTickCount();
  while (GetTickCount() - start < FIRST_FRAME_MS && same(window_cells(), before) &&
         WaitForSingleObject(process.hProcess, POLL_MS) == WAIT_TIMEOUT) {
  }
  run_steps(argv[1], out);
  if (WaitForSingleObject(process.hProcess, EXIT_MS) == WAIT_OBJECT_0) {
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    std::fprintf(out, "exit %lu\n", status);
    write_console_state(out, "left");
  } else {
    std::fputs("running\n", out);
    TerminateProcess(process.hProcess, 1);
  }
  std::fclose(out);
  return 0;
}
