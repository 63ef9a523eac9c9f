// Runs a program of the Windows package in a Windows console under wine, as
// console_harness.exe does it, and reads back every screen it showed as a
// grid of glyphs and DOS colours, to compare with the tests' models.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/screen_grid.h"
#include "tests/support/scratch_folder.h"

// The harness's steps (see console_harness.cc).
inline const std::string SCREEN = "screen";
inline const std::string ENTER = "key 13 13 0";
inline const std::string ESCAPE = "key 27 27 0";
inline const std::string ESCAPE_WITHOUT_CHARACTER = "key 27 0 0";  // Escape as wine gives it
inline const std::string SPACE = "key 32 32 0";
inline const std::string CTRL_C_KEY = "key 67 3 8";  // Ctrl-C as Windows gives it with processed input off
inline const std::string CTRL_C_EVENT = "break";     // Ctrl-C as wine gives it: the console's event
std::string key_step(int virtual_key, int character, int modifiers);
std::string text_step(const std::string& utf8);

struct WindowsScenario {
  std::string program;  // tiempora.exe, pager.exe or ardel.exe, from the package
  std::vector<std::string> args;
  std::vector<std::string> steps;
  // The console window's rows and columns (of which the screens read are
  // the first 80), and, when more, the rows of the screen buffer whose end
  // the window is.
  int rows = 25;
  int columns = 80;
  int buffer_rows = 0;
  // ardel.exe: the stand-in (fake_ardel_windows.cc), none, or the package's own.
  bool with_menu_program = true;
  bool real_menu_program = false;
  std::vector<std::pair<std::string, std::string>> files;  // name (UTF-8), contents
  std::vector<std::string> env;                            // NAME=value, for the program's environment
};

struct WindowsRun {
  std::vector<ScreenGrid> screens;  // one for each SCREEN step
  // For each, the window's cells right of column 80 that are not blank.
  std::vector<int> outside;
  bool ended = false;  // within the harness's 60 s
  int status = -1;
  // The console's input mode and cursor ("MODE SHOWN") before the program
  // and after its end.
  std::string console_found, console_left;
  std::unique_ptr<ScratchFolder> folder;  // the program's current folder, kept for the run's life
  // A file the run left in its folder; empty when there is none.
  std::string file(const std::string& name) const;
  bool has_file(const std::string& name) const;
};

WindowsRun run_in_windows_console(const WindowsScenario& scenario);

// What a program of the package did started with no console (standard
// output and error to files, no pseudo-terminal): its status and output.
struct ConsolelessRun {
  int status = -1;
  std::string out, err;
  bool handed_off = false;  // the stand-in ardel.exe was started
};
ConsolelessRun run_without_console(const std::string& program, const std::vector<std::string>& args);

// The folder as Windows names it under wine (Z:\...).
std::string windows_path(const std::string& folder);
