// Replacing the running program with another of the package, from the
// current directory: the programs give control back to the package's menu
// program, ardel.exe, and the menu program starts them.
#pragma once

#include <cstddef>

enum class MenuVector {
  section,  // "ardel.exe", "ardel.exe", "two": back to the menu's second section
  plain,    // "ardel.exe", "ardel.exe"
};

constexpr const char* MENU_PROGRAM = "ardel.exe";
constexpr int HANDOFF_ARGS = 4;

// Fills the four-entry argument vector for `vector`, null-terminated.
void fill_menu_args(MenuVector vector, const char* args[HANDOFF_ARGS]);

// The one-line reason given when `program` could not start the menu
// program, for the errno value `error`.
void describe_failed_hand_off(char* out, size_t size, const char* program, int error);

// Starts `program`, a plain name, from the current directory (never from a
// search path) in place of this program, with `args` (argv[0] first, ending
// with a null entry) and the caller's environment. The terminal is handed
// back first. Returns only when that failed: the terminal is taken up again
// with its screen intact, and the result is the errno value of the failure.
// On Windows the chain's runner starts it (handoff_windows.cc).
int replace_program(const char* program, const char* const args[]);

// Starts ardel.exe as replace_program does, with the vector's arguments.
int hand_off(MenuVector vector);

// Makes the folder the running program's file is in the current directory,
// where the package's other programs and their files are. False when it
// cannot be found or entered; the current directory is kept then.
bool enter_program_folder(const char* argv0);

// A program's last hand-off: when it fails, the terminal is restored for
// good and one line on standard error says why the menu program could not be
// started; the caller then ends.
void hand_off_at_end(MenuVector vector, const char* program);

// Tests replace the exec call; `nullptr` restores execv.
using ExecFunction = int (*)(const char* path, char* const args[]);
void set_exec_function(ExecFunction exec);
