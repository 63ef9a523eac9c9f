// What the viewer's tests share: the screens a user should see, the data
// file fixtures, a scratch folder to run in, and a stand-in for the exec
// call of the hand-off.
#pragma once

#include <string>
#include <vector>

#include "tests/harness/screen_grid.h"

constexpr uint8_t PANEL_COLOURS = dos_attribute(0, 7);   // black on light grey
constexpr uint8_t TITLE_COLOURS = dos_attribute(4, 7);   // red on light grey
constexpr uint8_t SCREEN_COLOURS = dos_attribute(7, 1);  // the blue screen
constexpr uint8_t WARNING_COLOURS = dos_attribute(14, 1);

// Screens drawn from pictures of what the user sees, with the viewer's colours.
ScreenGrid intro_1_screen();
ScreenGrid intro_2_screen();
ScreenGrid menu_screen();
// The blue screen, the panel and its title, with nothing inside.
ScreenGrid empty_panel_screen();

// The field texts of one record, in file order.
using RecordTexts = std::vector<std::string>;

// What the form screen for `key` (a capital) draws over `before`, for a
// record holding `texts` (code page 437 bytes).
ScreenGrid form_screen(char key, const RecordTexts& texts, ScreenGrid before);
ScreenGrid form_screen(char key, const RecordTexts& texts);
// The record a key's screen shows.
int record_of_key(char key);
// The 17 keys, A to Q.
const std::string& form_keys();

// Blanks `count` cells from column 6 of rows first_row to 22, as the viewer does.
void blank_panel_rows(ScreenGrid& grid, int count, int first_row);
// The menu as it is redrawn over `before`, which keeps what the blanking
// leaves.
ScreenGrid menu_over(ScreenGrid before);

// A tiempora.dta: the records' texts, each field zero-padded to 72 bytes;
// `records` may hold more or fewer than 15.
std::string data_file(const std::vector<RecordTexts>& records);
// The texts of one record of a tiempora.dta, each up to its NUL.
RecordTexts record_texts(const std::string& data, int record);
// Fifteen records, every field a distinctive text of the full 71 characters
// ("R07 form2b 0123...!").
std::vector<RecordTexts> full_fixture();

// A fresh folder made the current directory for the object's lifetime.
struct ScratchFolder {
  ScratchFolder();
  ~ScratchFolder();
  void write(const std::string& name, const std::string& bytes) const;
  std::string path;
  std::string previous;
};

// The exec calls made while a viewer run was recorded, as their third
// argument: "two" for the section vector, "" for the plain one.
struct HandOffs {
  std::vector<std::string> vectors;
  bool replaced = false;  // the last exec "worked": the program ended there
};

enum class Exec { replaces, fails };
// Runs the viewer's main headless with `keys` typed, until it ends, hands
// off successfully (Exec::replaces) or waits for a key the script lacks.
// `status` is main's result when it returned, -1 otherwise.
HandOffs run_viewer(const std::string& keys, Exec exec, int* status = nullptr);
// The same with a key without a character code (0, then `scan`) typed after
// `before` and followed by `after`.
HandOffs run_viewer_extended(const std::string& before, int scan, const std::string& after, Exec exec);

ScreenGrid current_grid();

// A file's bytes; empty when it cannot be read.
std::string read_file(const std::string& path);

// Runs `body` in a child process that is not root: under root the child
// first drops to an unprivileged user and group (no account is needed for
// that). Returns body's result (0 to 127; 128 + the signal when the child
// dies by one), or -1 with `why_not` set when no such child can be had.
int as_user_not_root(int (*body)(), std::string& why_not);
