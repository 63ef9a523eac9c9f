// The viewer as its user sees it, worked out from its screens' own tables and
// not from its code: the introduction screens and the menu as pictures, and
// each form screen from the bytes of a tiempora.dta. The headless, end-to-end,
// fault and fuzz tests all compare with these.
#pragma once

#include <string>
#include <vector>

#include "tests/harness/screen_grid.h"

constexpr uint8_t PANEL_COLOURS = dos_attribute(0, 7);   // black on light grey
constexpr uint8_t TITLE_COLOURS = dos_attribute(4, 7);   // red on light grey
constexpr uint8_t SCREEN_COLOURS = dos_attribute(7, 1);  // the blue screen
constexpr uint8_t WARNING_COLOURS = dos_attribute(14, 1);

// The introduction's two screens (the simple tenses; the compound ones and the
// imperative) and the tense menu.
ScreenGrid intro_1_screen();
ScreenGrid intro_2_screen();
ScreenGrid menu_screen();
// The blue screen, the panel and its title, with nothing inside.
ScreenGrid empty_panel_screen();

// Where the menu's picture names the tense of `key` (a capital): the cell of
// its letter, as (column, row).
CellPlace menu_letter_cell(char key);

// Blanks `count` cells from column 6 of rows first_row to 22, as the viewer does.
void blank_panel_rows(ScreenGrid& grid, int count, int first_row);
// The menu as it is redrawn over `before`, which keeps what the blanking
// leaves.
ScreenGrid menu_over(ScreenGrid before);
// `grid` with the answer to a key that selects nothing on row 24.
ScreenGrid with_invalid_key_message(ScreenGrid grid);

// The field texts of one record, in file order (code page 437 bytes); fewer
// than six stand for empty ones.
using RecordTexts = std::vector<std::string>;

// One text of a form screen: code page 437 bytes written from a position on,
// going on at column 1 of the next row past column 80.
struct FormText {
  int column, row;
  std::string bytes;
};

// The texts the form screen for `key` (a capital) writes, in order: its title,
// its lines and the prompt, for a record holding `texts`.
std::vector<FormText> form_texts(char key, const RecordTexts& texts);
// What the form screen for `key` draws over `before`: its blanking, then its
// texts.
ScreenGrid form_screen(char key, const RecordTexts& texts, ScreenGrid before);
ScreenGrid form_screen(char key, const RecordTexts& texts);
// The record a key's screen shows.
int record_of_key(char key);
// The 17 keys, A to Q.
const std::string& form_keys();

// A tiempora.dta: the records' texts, each field zero-padded to 72 bytes;
// `records` may hold more or fewer than 15.
std::string data_file(const std::vector<RecordTexts>& records);
// The texts of one record of any bytes taken as a tiempora.dta: each field up
// to its NUL, at most 72 bytes; what the bytes lack is empty.
RecordTexts record_texts(const std::string& data, int record);
// Fifteen records, every field a distinctive text of the full 71 characters
// ("R07 form2b 0123...!").
std::vector<RecordTexts> full_fixture();
