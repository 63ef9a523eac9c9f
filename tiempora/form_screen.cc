#include "tiempora/form_screen.h"

#include <cstdio>

#include "console/console.h"
#include "console/taps.h"

namespace {
// Field text is written as glyphs: a "%" stays a "%", and no byte of the data
// file, 7 included, makes the console do anything but show it.
void write_field(const char (&text)[FIELD_BYTES]) { cprint_glyphs(text, field_length(text)); }

// Writes "OR" after `blanks` blanks.
void write_or(int blanks) {
  char ostrg1[80];
  std::snprintf(ostrg1, sizeof ostrg1, "%*sOR", blanks, "");
  cprintf(ostrg1);
}
}  // namespace

void show_form_screen(const FormLayout& layout) {
  const english& record = forms[layout.record];
  gotoxy(layout.title_column, FORM_TITLE_ROW);
  for (const char* piece : layout.title)
    if (piece) cprintf(piece);
  for (const FormLine& line : layout.lines) {
    if (line.row == 0) break;
    gotoxy(layout.text_column, line.row);
    if (!line.first) {
      write_or(line.or_blanks);
      continue;
    }
    write_field(record.*line.first);
    if (line.second) write_field(record.*line.second);
  }
  gotoxy(28, 21);
  cprintf("Press ENTER to continue.");
  set_tap_regions(TAPS_ENTER_ANYWHERE);
}
