// Runs a real program in a pseudo-terminal and watches its screen through a
// terminal emulator, as a user at a terminal would see it.
//
// Each session gets a fresh temporary folder as its current directory, with a
// fake ardel.exe that records how it was started (its arguments, one per line,
// in ardel.args) and then exits 0. Fixtures are copied or written there before
// the program starts.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/harness/screen_grid.h"

struct SessionOptions {
  std::string program;                // path of the binary
  std::vector<std::string> args;      // arguments after argv[0]
  int rows = 25;
  int cols = 80;
  bool with_menu_program = true;      // false: no ardel.exe in the folder
  std::vector<std::pair<std::string, std::string>> files;  // name, contents
  std::vector<std::string> env;       // extra NAME=value entries
};

struct Session;

// Starts the program (TERM=xterm-256color, LANG=C.UTF-8). Never null.
Session* start_session(const SessionOptions& options);
// Waits for the program to end if it has not, kills it after a while, and
// removes the folder.
void end_session(Session* session);

// The folder the program runs in.
std::string session_dir(const Session* session);

// Sends bytes as typed keys.
void type_bytes(Session* session, const std::string& bytes);
// The bytes this terminal sends for a terminfo key capability ("kcuu1",
// "kf1", "kich1", ...), as a real terminal of that type sends them.
std::string key_bytes(const char* capability);

// Reads the program's output until the decoded screen equals `expected` or a
// few seconds pass; empty when it matched, otherwise the differences.
std::string await_screen(Session* session, const ScreenGrid& expected);
// The screen as decoded so far (after reading what is ready).
ScreenGrid current_screen(Session* session);
// Reads output until the program has drawn nothing new for `quiet_ms`.
void settle(Session* session, int quiet_ms = 100);

// Waits for the program to end; its wait status (as from waitpid), or -1 if
// it did not end within a few seconds.
int await_exit(Session* session);
// Everything the program wrote, as raw bytes.
const std::string& output_bytes(const Session* session);

// The arguments ardel.exe was started with, argv[0] first; empty when it was
// not started.
std::vector<std::string> menu_program_args(Session* session);

// Empty when the terminal's modes after the program ended equal those before
// it started (termios, alternate screen, cursor visibility, keypad and mouse
// modes, colours); otherwise what differs.
std::string terminal_modes_difference(Session* session);
