/*
 * Shows two screens of text in one panel and passes control onward. The background, panel and
 * title are drawn once; for each screen the panel's interior is blanked, a table of placed texts
 * is written and the tap regions are set, all before a key is awaited. Control then goes down into
 * the tense menu's own loop, or to the hand-off.
 */
#include "tiempora/intro.h"

#include "console/console.h"
#include "console/taps.h"
#include "handoff/handoff.h"
#include "tiempora/menu.h"
#include "panel/panel.h"

namespace {
constexpr PlacedText SCREEN_1[] = {
    {17, 7, "There are fifteen tenses of verbs in Spanish."},
    {16, 8, "Seven simple tenses and seven compound tenses,"},
    {16, 9, "plus the Command or Imperative Mood.  The first"},
    {16, 10, "seven or Simple Tenses are as follows:"},
    {31, 12, "PRESENT INDICATIVE"},
    {30, 13, "IMPERFECT INDICATIVE"},
    {28, 14, "PRETERIT or PAST DEFINITE"},
    {37, 15, "FUTURE"},
    {34, 16, "CONDITIONAL"},
    {30, 17, "PRESENT SUBJUNCTIVE"},
    {25, 18, "IMPERFECT SUBJUNCTIVE form #1"},
    {25, 19, "IMPERFECT SUBJUNCTIVE form #2"},
    {28, 21, "Press ENTER to continue."},
};

constexpr PlacedText SCREEN_2[] = {
    {23, 6, "The last eight tenses are as follows;"},
    {18, 8, "PRESENT PERFECT INDICATIVE or PAST INDEFINITE"},
    {22, 9, "PLUPERFECT or PAST PERFECT INDICATIVE "},
    {24, 10, "PAST ANTERIOR or PRETERIT PERFECT"},
    {24, 11, "FUTURE PERFECT or FUTURE ANTERIOR"},
    {31, 12, "CONDITIONAL PERFECT"},
    {23, 13, "PRESENT PERFECT or PAST SUBJUNCTIVE"},
    {18, 14, "PLUPERFECT or PAST PERFECT SUBJUNCTIVE form #1"},
    {18, 15, "PLUPERFECT or PAST PERFECT SUBJUNCTIVE form #2"},
    {28, 16, "IMPERATIVE or COMMAND MOOD"},
    {26, 18, "Press ESCAPE to return to MENU"},
    {28, 19, "or press ENTER to continue."},
};

// A tap on screen 2 goes on, except on the line that offers Escape.
constexpr TapRegion SCREEN_2_TAPS[] = {
    {5, 18, 74, 18, KEY_CODE_ESCAPE, 0},
    {1, 1, SCREEN_COLS, MAX_TEXT_ROWS, KEY_CODE_ENTER, 0},
};
}  // namespace

void preview_verb_forms() {
  const int d = 2, e = 4, f = 22, g = 76;  // the panel's r, c, rl, cl
  const int texco = 0;                     // black
  const int hilite = 4;                    // red
  const long bkgd = 1;                     // blue
  const long bkgd2 = 7;                    // light grey

  // clrscr fills the screen with the current background, so the colour has to be set first.
  textbackground(bkgd);
  clrscr();
  box(d, e, f, g, texco, bkgd2);
  textcolor(hilite);
  gotoxy(31, 3);
  cprintf("SELECT VERB TENSES");

  textcolor(texco);
  blank_rows(68, 6);
  textcolor(texco);
  textbackground(bkgd2);
  write_texts(SCREEN_1);
  set_tap_regions(TAPS_ENTER_ANYWHERE);
  // Drops every other key, Escape included, so no hand-off can start from screen 1.
  while (getch() != KEY_CODE_ENTER) {
  }

  // Screen 1 has texts on rows 7, 17 and 21, which screen 2 does not write; without blanking they
  // would stay visible.
  blank_rows(68, 6);
  textcolor(texco);
  textbackground(bkgd2);
  write_texts(SCREEN_2);
  set_tap_regions(SCREEN_2_TAPS);
  if (getch() == KEY_CODE_ESCAPE) {
    // Comes back only on failure, and the return then keeps the tense menu from opening.
    hand_off(MenuVector::section);
    return;
  }
  show_verb_forms();
}
