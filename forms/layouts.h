// The seventeen form screens, one layout per tense: which keys select it,
// which record it shows, and where each piece goes.
#pragma once

#include <span>

#include "forms/forms.h"

constexpr int FORM_TITLE_ROW = 6;
constexpr int MAX_FORM_LINES = 8;

// A line of a form screen: one field, two fields joined (`second` follows
// `first` at once), or, when `first` is null, `or_blanks` blanks and "OR".
struct FormLine {
  int row;  // 0 ends the layout's lines
  Field first;
  Field second;
  int or_blanks;
};

struct FormLayout {
  const char* keys;  // the capitals that select it
  int record;
  int title_column;
  const char* title[2];  // written one after the other; the second may be null
  int text_column;
  FormLine lines[MAX_FORM_LINES];
};

// Every form screen's layout, in the menu's order.
std::span<const FormLayout> form_layouts();
// The layout `key` selects, or null when it selects none.
const FormLayout* find_layout(int key);
