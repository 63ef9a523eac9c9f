// The console on the Windows console: the cell memory drawn into the visible
// window with the classic console API (each cell's colour is the DOS
// attribute byte as it is), keys read as input events, and the console put
// back as it was found at the end, before a hand-off, and when the window is
// closed or the user logs off.
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/key_codes.h"
#include "console/windows/windows_keys.h"

namespace {
constexpr DWORD OUR_INPUT_MODE = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
constexpr int EXIT_CONSOLE_CLOSED = 129;  // as a hung-up terminal ends the program

HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
const char* failure = "";

// The console as the program found it.
DWORD found_input_mode = 0;
DWORD found_output_mode = 0;
CONSOLE_CURSOR_INFO found_cursor = {};
WORD found_attributes = 0;

SMALL_RECT window = {};  // the visible window we draw in
int console_rows = PC_TEXT_ROWS;
std::vector<CHAR_INFO> frame;
// The frame last shown (the console's cell memory, which lives for the whole
// run), drawn again when the window changes size.
struct Shown {
  const uint8_t* cells = nullptr;
  int rows = 0, cursor_x = 0, cursor_y = 0;
} shown;
bool taken = false;
// Whether the window's part outside the screen (right of column 80, below its
// last row) has been blanked since the console was taken or resized.
bool outside_blanked = false;
int repeats_left = 0;  // a held key's further presses
Key repeated_key = {};

// Ctrl-C and Ctrl-Break come as a key (code 3), which the console core
// answers: a key in the viewer, the ending in the pager. Wine sends Ctrl-C
// here even with processed input off, so it is put back in the input as the
// key it is. Closing the window, logging off or shutting down give the
// console back before Windows ends the program.
BOOL WINAPI on_console_event(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    INPUT_RECORD record = {};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = TRUE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = WINDOWS_VK_C;
    record.Event.KeyEvent.uChar.UnicodeChar = KEY_CODE_CTRL_C;
    record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
    DWORD written = 0;
    WriteConsoleInputW(input, &record, 1, &written);
    return TRUE;
  }
  if (taken) {
    SetConsoleMode(input, found_input_mode);
    SetConsoleCursorInfo(output, &found_cursor);
    SetConsoleTextAttribute(output, found_attributes);
  }
  ExitProcess(EXIT_CONSOLE_CLOSED);
}

// Where the visible window is now; false when the console cannot say.
bool read_window() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) return false;
  window = info.srWindow;
  return true;
}

int window_rows() { return window.Bottom - window.Top + 1; }

// Our modes: keys as events (no line editing, no echo, Ctrl-C as a key), resizes reported.
void take_console() {
  SetConsoleMode(input, OUR_INPUT_MODE);
  SetConsoleMode(output, found_output_mode | ENABLE_PROCESSED_OUTPUT);
  SetConsoleCtrlHandler(on_console_event, TRUE);
  taken = true;
  outside_blanked = false;
}

// The console as the program found it: modes, cursor and colours.
void give_console_back() {
  if (!taken) return;
  taken = false;
  SetConsoleCtrlHandler(on_console_event, FALSE);
  SetConsoleMode(input, found_input_mode);
  SetConsoleMode(output, found_output_mode);
  SetConsoleCursorInfo(output, &found_cursor);
  SetConsoleTextAttribute(output, found_attributes);
}

// Blanks, in the console's own colours, the window's cells the screen does
// not cover: what the shell left there would otherwise stay beside it.
void blank_outside(int screen_rows) {
  DWORD done = 0;
  for (int row = 0; row < window_rows(); ++row) {
    int from = row < screen_rows ? SCREEN_COLS : 0;
    int width = window.Right - window.Left + 1 - from;
    if (width <= 0) continue;
    COORD at = {static_cast<SHORT>(window.Left + from), static_cast<SHORT>(window.Top + row)};
    FillConsoleOutputCharacterW(output, L' ', static_cast<DWORD>(width), at, &done);
    FillConsoleOutputAttribute(output, found_attributes, static_cast<DWORD>(width), at, &done);
  }
  outside_blanked = true;
}

// Draws the cells into the visible window, as many rows as it holds.
void windows_present(const uint8_t* cells, int rows, int cursor_x, int cursor_y) {
  shown = Shown{cells, rows, cursor_x, cursor_y};
  read_window();  // drawn where the window is now, should it have moved
  int shown_rows = rows < window_rows() ? rows : window_rows();
  frame.resize(static_cast<size_t>(shown_rows) * SCREEN_COLS);
  for (int i = 0; i < shown_rows * SCREEN_COLS; ++i) {
    frame[static_cast<size_t>(i)].Char.UnicodeChar = static_cast<WCHAR>(cp437_to_unicode(cells[i * CELL_BYTES]));
    frame[static_cast<size_t>(i)].Attributes = cells[i * CELL_BYTES + 1];
  }
  SMALL_RECT area = {window.Left, window.Top, static_cast<SHORT>(window.Left + SCREEN_COLS - 1),
                     static_cast<SHORT>(window.Top + shown_rows - 1)};
  COORD size = {SCREEN_COLS, static_cast<SHORT>(shown_rows)};
  WriteConsoleOutputW(output, frame.data(), size, COORD{0, 0}, &area);
  if (!outside_blanked) blank_outside(shown_rows);
  bool on_screen = cursor_x >= 1 && cursor_x <= SCREEN_COLS && cursor_y >= 1 && cursor_y <= shown_rows;
  CONSOLE_CURSOR_INFO cursor = {found_cursor.dwSize ? found_cursor.dwSize : 25, on_screen};
  SetConsoleCursorInfo(output, &cursor);
  if (on_screen)
    SetConsoleCursorPosition(
        output, COORD{static_cast<SHORT>(window.Left + cursor_x - 1), static_cast<SHORT>(window.Top + cursor_y - 1)});
}

// One key press from the console's input events. A resized window gets the
// last frame again, in its new place; other events are passed over.
Key windows_read_key() {
  if (repeats_left > 0) {
    --repeats_left;
    return repeated_key;
  }
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(input, &record, 1, &count)) {
      give_console_back();
      ExitProcess(EXIT_CONSOLE_CLOSED);
    }
    if (count == 1 && record.EventType == WINDOW_BUFFER_SIZE_EVENT && shown.cells) {
      outside_blanked = false;
      windows_present(shown.cells, shown.rows, shown.cursor_x, shown.cursor_y);
    }
    if (count == 0 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
    Key key = windows_key(WindowsKeyEvent{k.wVirtualKeyCode, k.wVirtualScanCode,
                                          static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState});
    if (key.code == KEY_CODE_NONE) continue;
    if (k.wRepeatCount > 1) {
      repeats_left = k.wRepeatCount - 1;
      repeated_key = key;
    }
    return key;
  }
}

// The console's own bell: BEL written with processed output.
void windows_bell() {
  DWORD written = 0;
  WriteConsoleW(output, L"\a", 1, &written, nullptr);
}

void windows_suspend() { give_console_back(); }
void windows_resume() { take_console(); }

// The last screen stays in the window; the cursor goes to the start of the
// row below it, or of its last row when the window ends there.
void windows_end() {
  give_console_back();
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) return;
  SHORT row = static_cast<SHORT>(window.Top + console_rows);
  if (row >= info.dwSize.Y) row = static_cast<SHORT>(info.dwSize.Y - 1);
  SetConsoleCursorPosition(output, COORD{0, row});
}

// Ends with the window blank in the console's own colours and the cursor at
// its top left, as a shell's clear leaves it.
void windows_end_cleared() {
  give_console_back();
  read_window();
  DWORD done = 0;
  int width = window.Right - window.Left + 1;
  for (int row = 0; row < window_rows(); ++row) {
    COORD at = {window.Left, static_cast<SHORT>(window.Top + row)};
    FillConsoleOutputCharacterW(output, L' ', static_cast<DWORD>(width), at, &done);
    FillConsoleOutputAttribute(output, found_attributes, static_cast<DWORD>(width), at, &done);
  }
  SetConsoleCursorPosition(output, COORD{window.Left, window.Top});
}

const Backend windows_backend = {windows_present, windows_read_key, windows_bell,       windows_suspend,
                                 windows_resume,  windows_end,      windows_end_cleared};

// The window must hold 80 columns: a narrower one is widened, with its buffer.
bool fit_width() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) return false;
  if (info.dwSize.X < SCREEN_COLS) {
    COORD size = {SCREEN_COLS, info.dwSize.Y};
    if (!SetConsoleScreenBufferSize(output, size)) return false;
  }
  if (window.Right - window.Left + 1 < SCREEN_COLS) {
    SMALL_RECT wider = {window.Left, window.Top, static_cast<SHORT>(window.Left + SCREEN_COLS - 1), window.Bottom};
    if (!SetConsoleWindowInfo(output, TRUE, &wider)) return false;
  }
  return read_window();
}
}  // namespace

const Backend* platform_backend_open(int* rows) {
  input = GetStdHandle(STD_INPUT_HANDLE);
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleMode(input, &found_input_mode) || !GetConsoleScreenBufferInfo(output, &info) ||
      !GetConsoleMode(output, &found_output_mode)) {
    failure = "needs a console: standard input and output must both be one";
    return nullptr;
  }
  GetConsoleCursorInfo(output, &found_cursor);
  found_attributes = info.wAttributes;
  window = info.srWindow;
  if (!fit_width()) {
    failure = "needs a console window of at least 80 columns";
    return nullptr;
  }
  console_rows = window_rows();
  if (console_rows < MIN_TERMINAL_ROWS) console_rows = MIN_TERMINAL_ROWS;
  if (console_rows > MAX_TEXT_ROWS) console_rows = MAX_TEXT_ROWS;
  take_console();
  *rows = console_rows;
  return &windows_backend;
}

const char* platform_backend_failure() { return failure; }

// Ctrl-C always arrives as code 3 (see on_console_event); the console core
// ends the pager on it.
void platform_set_break(bool) {}
