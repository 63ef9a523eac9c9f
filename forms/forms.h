// The English forms of the fifteen tenses, as read from tiempora.dta.
#pragma once

#include <cstddef>

constexpr int FIELD_BYTES = 72;  // one line of text, NUL-terminated when shorter
constexpr int FIELD_COUNT = 6;
constexpr int FORM_RECORDS = 15;
constexpr const char* FORMS_FILE = "tiempora.dta";

// One tense: six text fields in code page 437, back to back, no gaps.
struct english {
  char form1a[FIELD_BYTES];
  char form1b[FIELD_BYTES];
  char form2a[FIELD_BYTES];
  char form2b[FIELD_BYTES];
  char form3a[FIELD_BYTES];
  char form3b[FIELD_BYTES];
};
static_assert(sizeof(english) == 432, "a record of tiempora.dta is 432 bytes");

constexpr size_t FORMS_FILE_BYTES = sizeof(english) * FORM_RECORDS;

// The table the form screens show: zero-filled until loaded.
extern english forms[FORM_RECORDS];

using Field = char (english::*)[FIELD_BYTES];

struct FieldName {
  const char* name;
  Field field;
};
// The six fields in file order, with their names.
extern const FieldName FIELD_NAMES[FIELD_COUNT];
// The tense each record holds, in lower case.
extern const char* const TENSE_NAMES[FORM_RECORDS];

// The length of a field's text: up to its NUL, or all 72 bytes when it has none.
size_t field_length(const char (&field)[FIELD_BYTES]);

// missing: there is no such file; unreadable: it exists but is no regular
// file (a directory, a FIFO, a device) or cannot be opened or read.
enum class LoadResult { loaded, missing, unreadable };
// Fills `forms` from tiempora.dta in the current directory; on failure
// `forms` is left empty.
LoadResult load_forms();
