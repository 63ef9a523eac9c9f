/*
 * Holds the form screens as one constant table and finds a screen by the key pressed. The small
 * builders make the three kinds of line, telling them apart by which field pointers are null. A
 * layout carries only positions and member pointers, so the text itself is read from whichever
 * `english` record the layout is applied to.
 */
#include "forms/layouts.h"

namespace {
constexpr Field f1a = &english::form1a, f1b = &english::form1b;
constexpr Field f2a = &english::form2a, f2b = &english::form2b;
constexpr Field f3a = &english::form3a, f3b = &english::form3b;

constexpr FormLine field(int row, Field f) { return {row, f, nullptr, 0}; }
constexpr FormLine joined(int row, Field first, Field second) { return {row, first, second, 0}; }
// Both fields stay null, which marks the line as an OR line: or_line(11, 22) is 22 blanks and then
// "OR" on row 11.
constexpr FormLine or_line(int row, int blanks) { return {row, nullptr, nullptr, blanks}; }

// Lines left out are zero, so their row 0 ends the list. A and B fill all eight places and have no
// such end, so a loop over the lines must also stop at MAX_FORM_LINES. A title given as one string
// leaves the second pointer null.
constexpr FormLayout LAYOUTS[] = {
    {"A", 0, 20, {"The PRESENT INDICATIVE is of the form:"}, 16,
     {field(8, f1a), field(9, f1b), or_line(11, 22), field(13, f2a), field(14, f2b), or_line(16, 22),
      field(18, f3a), field(19, f3b)}},
    {"B", 1, 20, {"The IMPERFECT INDICATIVE is of the form:"}, 12,
     {field(8, f1a), field(9, f1b), or_line(11, 25), field(13, f2a), field(14, f2b), or_line(16, 25),
      field(18, f3a), field(19, f3b)}},
    {"C", 2, 18, {"The PRETERIT or PAST DEFINITE is of the form:"}, 18,
     {field(9, f1a), field(10, f1b), or_line(12, 20), field(14, f2a), field(15, f2b)}},
    {"D", 3, 24, {"The FUTURE tense is of the form:"}, 13, {field(11, f1a), field(12, f1b)}},
    {"E", 4, 20, {"The CONDITIONAL tense is of the form:"}, 13, {field(12, f1a), field(13, f1b)}},
    {"F", 5, 19, {"The PRESENT SUBJUNCTIVE is of the form:"}, 12, {field(12, f1a), field(13, f1b)}},
    {"GH", 6, 17, {"The IMPERFECT or PAST SUBJUNCTIVE is of the form:"}, 7,
     {joined(12, f1a, f1b), joined(13, f2a, f2b)}},
    {"I", 7, 10, {"The PRESENT PERFECT INDICATIVE", " or PAST INDEFINITE is of form:"}, 10,
     {field(12, f1a), field(13, f1b)}},
    {"J", 8, 14, {"The PLUPERFECT INDICATIVE", " or PAST PERFECT is of form:"}, 16,
     {field(12, f1a), field(13, f1b)}},
    {"K", 9, 16, {"The PAST ANTERIOR or PRETERIT PERFECT is of form:"}, 16, {field(12, f1a), field(13, f1b)}},
    {"L", 10, 14, {"The FUTURE PERFECT or FUTURE ANTERIOR is of the form:"}, 6,
     {joined(12, f1a, f1b), joined(13, f2a, f2b)}},
    {"M", 11, 18, {"The CONDITIONAL PERFECT tense is of the form:"}, 28,
     {field(9, f1a), field(10, f1b), field(11, f2a), field(13, f2b), field(14, f3a), field(15, f3b)}},
    {"N", 12, 14, {"The PRESENT PERFECT or ", "PAST SUBJUNCTIVE is of the form:"}, 26,
     {field(9, f1a), field(10, f1b), field(11, f2a), field(13, f2b), field(14, f3a), field(15, f3b)}},
    {"OP", 13, 13, {"The PLUPERFECT", " or PAST PERFECT SUBJUNCTIVE is of form:"}, 26,
     {field(9, f1a), field(10, f1b), field(11, f2a), field(13, f2b), field(14, f3a), field(15, f3b)}},
    {"Q", 14, 17, {"The IMPERATIVE or COMMAND tense is of the form:"}, 23, {field(12, f1a), field(13, f1b)}},
};

}  // namespace

std::span<const FormLayout> form_layouts() { return LAYOUTS; }

// Compares `key` with each letter of each layout's keys: 'H' matches the second letter of "GH" and
// gives record 6. Case matters, so 'h' gives null, and so does 0, since the scan stops before the
// terminator.
const FormLayout* find_layout(int key) {
  for (const FormLayout& layout : LAYOUTS)
    for (const char* k = layout.keys; *k; ++k)
      if (*k == key) return &layout;
  return nullptr;
}
