#include "menu/menu_screen.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/taps.h"
#include "panel/panel.h"

namespace {
constexpr MenuChoice CHOICES[] = {
    {'1', {"tiempora", nullptr, nullptr}},
    {'2', {"pager", "sample.txt", nullptr}},
};

constexpr PlacedText CHOICE_TEXTS[] = {
    {16, 9, "1.  The ENGLISH equivalents of the Spanish tenses"},
    {16, 11, "2.  Reading about Spanish verbs"},
    {16, 13, "Q.  Quit"},
    {23, 19, "Type 1 or 2 to make your selection"},
    {26, 20, "or press Q or ESCAPE to quit"},
};

// A tap on a choice's line, across the panel, is its key; so is one on the
// line that offers Escape.
constexpr TapRegion CHOICE_TAPS[] = {
    {5, 9, 74, 9, '1', 0},
    {5, 11, 74, 11, '2', 0},
    {5, 13, 74, 13, 'Q', 0},
    {5, 20, 74, 20, KEY_CODE_ESCAPE, 0},
};

const int texco = 0;     // black
const int hilite = 4;    // red
const long bkgd = 1;     // blue
const long bkgd2 = 7;    // light grey
const int warning = 14;  // yellow
}  // namespace

const MenuChoice* menu_choice(int key) {
  for (const MenuChoice& choice : CHOICES)
    if (choice.key == key) return &choice;
  return nullptr;
}

bool quits_menu(int key) { return key == 'q' || key == 'Q' || key == KEY_CODE_ESCAPE; }

void draw_menu() {
  textbackground(bkgd);
  clrscr();
  box(2, 4, 22, 76, texco, bkgd2);
  textcolor(hilite);
  gotoxy(33, 3);
  cprintf("SPANISH VERBS");
  textcolor(texco);
  write_texts(CHOICE_TEXTS);
  set_tap_regions(CHOICE_TAPS);
}

void report_start_failure(const char* program, int error) {
  char line[SCREEN_COLS + 1];
  // The row is blanked first: an earlier report may have been longer.
  std::memset(line, ' ', SCREEN_COLS);
  line[SCREEN_COLS] = '\0';
  textcolor(warning);
  textbackground(bkgd);
  gotoxy(1, 1);
  cprintf(line);
  std::snprintf(line, sizeof line, "Can't start %s: %s", program, std::strerror(error));
  gotoxy(1, 1);
  cprintf(line);
  cprintf("\a");
}
