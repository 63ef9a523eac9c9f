// Runs a real program in a pseudo-terminal and watches its screen through a
// terminal emulator, as a user at a terminal would see it.
//
// Each session gets a fresh temporary folder as its current directory, with a
// fake ardel.exe that records how it was started (its arguments, one per line,
// in ardel.args) and then exits 0. Fixtures are copied or written there before
// the program starts.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/screen_grid.h"
#include "tests/harness/terminal_cell.h"

struct SessionOptions {
  std::string program;                // path of the binary
  std::vector<std::string> args;      // arguments after argv[0]
  int rows = 25;
  int cols = 80;
  bool with_menu_program = true;      // false: no ardel.exe in the folder
  std::string copy_of;                // a folder whose contents are copied in first, links followed
  std::vector<std::pair<std::string, std::string>> files;  // name, contents
  std::string term = "xterm-256color";  // TERM; empty: unset
  std::string lang = "C.UTF-8";         // LANG; empty: unset
  // NAME=value entries; one naming TERM, LANG or any other variable replaces
  // it. A bare NAME removes the variable.
  std::vector<std::string> env;
  // Bytes the terminal has shown before the program starts, as a shell's
  // output would be: written to the terminal (through its line discipline)
  // from the program's process just before it is started. Text left on the
  // screen, changed tab stops, a moved cursor.
  std::string screen_before;
  bool answers_queries = true;  // false: a terminal that never answers what it is asked
  bool latin1_terminal = false;  // the terminal shows ISO 8859-1 bytes, not UTF-8
};

struct Session;

// Starts the program with the options' TERM and LANG (no LC_*, LINES,
// COLUMNS or TERMCAP from the parent). The emulator answers what the program
// asks the terminal (cursor position, device attributes) as a terminal does.
// Never null.
Session* start_session(const SessionOptions& options);
// Kills the program if it is still running (a test that cares how it ends
// calls await_exit first) and removes the folder.
void end_session(Session* session);

// Ends its session when it goes out of scope, an assertion's early return
// included; converts to the Session* the functions here take.
class ScopedSession {
 public:
  explicit ScopedSession(const SessionOptions& options) : session_(start_session(options)) {}
  ~ScopedSession() { end_session(session_); }
  ScopedSession(const ScopedSession&) = delete;
  ScopedSession& operator=(const ScopedSession&) = delete;
  operator Session*() const { return session_; }

 private:
  Session* session_;
};

// The folder the program runs in.
std::string session_dir(const Session* session);

// Sends bytes as typed keys.
void type_bytes(Session* session, const std::string& bytes);
// The bytes an xterm-256color terminal sends for a terminfo key capability
// ("kcuu1", "kf1", "kich1", ...) to a program that left it in normal cursor
// key mode. Terminfo gives the cursor keys and Home/End in application mode
// (ESC O A), which a terminal sends only after the program asked for it; in
// normal mode it sends ESC [ A, so those come back in that form.
std::string key_bytes(const char* capability);
// The capability's string exactly as terminfo has it for xterm-256color.
std::string terminfo_string(const char* capability);
// Types a key as the terminal sends it in its current mode: the terminfo form
// once the program switched the cursor keys to application mode, the normal
// form otherwise.
void type_key(Session* session, const char* capability);
// Resizes the terminal as a user dragging the window does: the new size on the
// pseudo-terminal (the kernel signals SIGWINCH) and in the emulator.
void resize_terminal(Session* session, int rows, int cols);
// Sends a signal to the program.
void signal_program(Session* session, int signal);
// Waits until the program has stopped (SIGSTOP, SIGTSTP, SIGTTOU...), reading
// its output meanwhile; false when it did not within a few seconds.
bool await_stopped(Session* session);
// What a job-control shell does when its job stops: puts the terminal back in
// the modes it had before the program started and writes its own lines
// ("[1]+  Stopped ...") to it.
void shell_takes_terminal(Session* session, const std::string& output);

// Reads the program's output until the decoded screen equals `expected`, or
// the program has ended and all its output is read, or a few seconds pass;
// empty when it matched, otherwise the differences.
//
// Decoding: each cell's glyph, and its colours as DOS numbers (ANSI colours
// 0-7 and 8-15 mapped to DOS order, bold with a normal foreground counting as
// its bright form, reverse video swapped). A colour the program never set
// shows as the terminal's default (FOREGROUND_DEFAULT, BACKGROUND_DEFAULT),
// not as light grey on black, so a screen that leans on the terminal's own
// colours is caught; one outside the 16 (or a bright background) is
// FOREGROUND_OTHER or BACKGROUND_OTHER. The grid has the terminal's rows; of a
// terminal narrower than 80 columns the missing cells are blanks in default
// colours.
std::string await_screen(Session* session, const ScreenGrid& expected);
// The same for a screen whose exact content a test does not fix (a notice
// worded elsewhere): true once `matches` holds for the decoded screen.
bool await_screen_where(Session* session, const std::function<bool(const ScreenGrid&)>& matches);
// The screen as decoded so far (after reading what is ready).
ScreenGrid current_screen(Session* session);
// One cell of it (1-based) with its colours as sent: RGB values stay RGB.
TerminalCell terminal_cell_shown(Session* session, int column, int row);
// Reads output until the program has drawn nothing new for `quiet_ms`.
void settle(Session* session, int quiet_ms = 100);

// Waits for the program to end; its wait status (as from waitpid), or -1 if
// it did not end within a few seconds.
int await_exit(Session* session);
// Everything written to the terminal, as raw bytes: the options'
// screen_before (as the line discipline passed it on), then the program's.
const std::string& output_bytes(const Session* session);
// How many times the terminal rang its bell.
int bells_rung(const Session* session);
// Control codes in a program's output that a terminal library never sends of
// its own accord, so they came from the data: C0 bytes other than ESC (which
// leads sequences), CR, LF, BS and TAB; DEL; UTF-8 encoded C1 controls. BEL
// is one too unless `bells_allowed`. Empty when there are none.
std::string stray_control_codes(const std::string& output, bool bells_allowed = false);

// The arguments ardel.exe was started with, argv[0] first; empty when it was
// not started. Waits for the program to end first.
std::vector<std::string> menu_program_args(Session* session);
// The descriptors beyond 0, 1 and 2 that ardel.exe inherited (waits too).
std::vector<int> menu_program_fds(Session* session);

// Empty when the terminal's modes after the program ended equal those before
// it started (termios, alternate screen, cursor visibility, keypad and mouse
// modes, colours); otherwise what differs. Waits for the program to end first.
std::string terminal_modes_difference(Session* session);

// A run with no terminal at all, as in CI: standard input /dev/null, standard
// output and error captured, no controlling terminal. Same folder set-up as a
// session.
struct PlainRun {
  int status = -1;  // wait status, or -1 when it did not end within a few seconds
  std::string out;
  std::string err;
  std::vector<std::string> menu_args;  // as menu_program_args
};
// Runs the program `options` name that way, until it ends.
PlainRun run_without_terminal(const SessionOptions& options);
