#include "tiempora/menu.h"

#include "console/console.h"
#include "console/taps.h"
#include "handoff/handoff.h"
#include "forms/forms.h"
#include "tiempora/form_screen.h"
#include "panel/panel.h"

namespace {
constexpr PlacedText MENU[] = {
    {23, 5, "To see the ENGLISH equivalents of"},
    {29, 6, "the following tenses"},
    {8, 8, "A.  PRESENT INDICATIVE"},
    {8, 9, "B.  IMPERFECT INDICATIVE"},
    {8, 10, "C.  PRETERIT or PAST INDEFINITE"},
    {8, 11, "D.  FUTURE"},
    {8, 12, "E.  CONDITIONAL"},
    {8, 13, "F.  PRESENT SUBJUNCTIVE"},
    {8, 14, "G.  IMPERFECT SUBJUNCTIVE #1"},
    {8, 15, "H.  IMPERFECT SUBJUNCTIVE #2"},
    {8, 16, "I.  PRESENT PERFECT INDICATIVE"},
    {12, 17, "(PAST INDEFINITE)"},
    {8, 18, "J.  PLUPERFECT"},
    {12, 19, "(PAST PERFECT INDICATIVE)"},
    {42, 8, "K.  PAST ANTERIOR"},
    {46, 9, "(PRETERIT PERFECT)"},
    {42, 10, "L.  FUTURE PERFECT"},
    {46, 11, "(FUTURE ANTERIOR)"},
    {42, 12, "M.  CONDITIONAL PERFECT"},
    {42, 13, "N.  PRESENT PERFECT"},
    {46, 14, "(PAST SUBJUNCTIVE)"},
    {42, 15, "O.  PLUPERFECT #1"},
    {46, 16, "(PAST PERFECT SUBJUNCTIVE)"},
    {42, 17, "P.  PLUPERFECT #2"},
    {46, 18, "(PAST PERFECT SUBJUNCTIVE)"},
    {42, 19, "Q.  IMPERATIVE or COMMAND"},
    {24, 21, "Type your selection to see form"},
    {23, 22, "or press ESCAPE to return to MENU"},
};

// The menu's taps, from its texts: a tense's rows in its column (the line
// that names it and the bracketed lines below it) give its letter, and the
// line that offers Escape gives Escape.
constexpr int LEFT_COLUMN_END = 41, PANEL_LEFT = 5, PANEL_RIGHT = 74, ESCAPE_ROW = 22;
constexpr size_t TENSES = 17;

std::span<const TapRegion> menu_taps() {
  static TapRegion taps[TENSES + 1];
  static size_t count = 0;
  if (count) return {taps, count};
  for (const PlacedText& text : MENU) {
    bool left = text.column <= LEFT_COLUMN_END;
    if (text.text[0] >= 'A' && text.text[0] <= 'Q' && text.text[1] == '.') {
      taps[count++] = {left ? PANEL_LEFT : LEFT_COLUMN_END + 1, text.row, left ? LEFT_COLUMN_END : PANEL_RIGHT,
                       text.row, text.text[0], 0};
    } else if (text.text[0] == '(') {
      for (size_t i = count; i-- > 0;)
        if ((taps[i].left == PANEL_LEFT) == left) {
          taps[i].bottom = text.row;
          break;
        }
    }
  }
  taps[count++] = {PANEL_LEFT, ESCAPE_ROW, PANEL_RIGHT, ESCAPE_ROW, KEY_CODE_ESCAPE, 0};
  return {taps, count};
}

constexpr int WARNING_FOREGROUND = 14;  // yellow
constexpr long WARNING_BACKGROUND = 1;  // blue, the screen's own

int upper_case(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; }

// Says why the forms are empty on row 1, which no screen uses and every
// terminal has, whatever its height; centred on the panel.
void report_load(LoadResult result, int texco, long bkgd2) {
  if (result == LoadResult::loaded) return;
  textcolor(WARNING_FOREGROUND);
  textbackground(WARNING_BACKGROUND);
  gotoxy(27, 1);
  cprintf(result == LoadResult::missing ? "Can't find file tiempora.dta" : "Can't read file tiempora.dta");
  textcolor(texco);
  textbackground(bkgd2);
}

// The answer to a key that selects nothing: the bell and the message on the shadow.
void invalid_key_response(int texco, long bkgd2) {
  gotoxy(23, 24);
  cprintf("\a");
  textcolor(texco);
  textbackground(bkgd2);
  cprintf("Enter a letter from A to Q please");
}
}  // namespace

void show_english() {
  blank_rows(68, 6);
  write_texts(MENU);
  set_tap_regions(menu_taps());
}

void show_verb_forms() {
  const long bkgd2 = 7;  // light grey
  const int texco = 0;   // black

  textcolor(texco);
  textbackground(bkgd2);
  show_english();
  int ch = getch();
  if (ch == KEY_CODE_ESCAPE)
    hand_off(MenuVector::section);  // returned: it failed, and the loop returns
  else
    report_load(load_forms(), texco, bkgd2);

  for (;;) {
    blank_rows(69, 5);
    if (ch == KEY_CODE_ESCAPE) return;
    ch = upper_case(ch);
    if (const FormLayout* layout = find_layout(ch)) {
      show_form_screen(*layout);
      while (getch() != KEY_CODE_ENTER) {
      }
    } else {
      invalid_key_response(texco, bkgd2);
    }
    blank_rows(69, 6);
    show_english();
    ch = getch();
  }
}
