/*
 * Holds the one shared table of verb-form records and fills it from the data file. load_forms
 * opens the file, has read_records zero the table and copy raw bytes over it, and reports how that
 * went; field_length then bounds a text taken from it.
 */
#include "tiempora/forms.h"

#include <cstring>

english forms[FORM_RECORDS];

const FieldName FIELD_NAMES[FIELD_COUNT] = {
    {"form1a", &english::form1a}, {"form1b", &english::form1b}, {"form2a", &english::form2a},
    {"form2b", &english::form2b}, {"form3a", &english::form3a}, {"form3b", &english::form3b},
};

const char* const TENSE_NAMES[FORM_RECORDS] = {
    "present indicative",
    "imperfect indicative",
    "preterit",
    "future",
    "conditional",
    "present subjunctive",
    "imperfect subjunctive",
    "present perfect indicative",
    "pluperfect indicative",
    "past anterior",
    "future perfect",
    "conditional perfect",
    "present perfect subjunctive",
    "pluperfect subjunctive",
    "imperative",
};

// A text that fills all FIELD_BYTES has no NUL, so the scan has to stop there.
size_t field_length(const char (&field)[FIELD_BYTES]) { return strnlen(field, FIELD_BYTES); }

size_t read_records(FILE* file, english table[FORM_RECORDS]) {
  std::memset(table, 0, FORMS_FILE_BYTES);
  // Bytes, not records, so that a partial last record keeps what it holds.
  return std::fread(table, 1, FORMS_FILE_BYTES, file);
}

LoadResult load_forms() {
  FILE* fptr = std::fopen(FORMS_FILE, "rbe");
  if (!fptr) {
    std::memset(forms, 0, sizeof forms);
    return LoadResult::missing;
  }
  read_records(fptr, forms);
  // Asked before fclose ends the stream; a short or empty file sets no error and counts as loaded.
  bool failed = std::ferror(fptr);
  std::fclose(fptr);
  return failed ? LoadResult::unreadable : LoadResult::loaded;
}
