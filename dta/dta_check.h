// What a tiempora.dta puts on each form screen, and where its texts would
// leave the panel.
#pragma once

#include <cstddef>
#include <string>

#include "forms/forms.h"

// The last column a form's text may reach, one clear of the frame; the build
// fails on shipped forms that go past it, and check warns of them.
constexpr int LAST_TEXT_COLUMN = 73;

struct CheckReport {
  std::string text;  // the listing, then a line for each warning and note
  int warnings;
};

// `file_bytes` is the file's size, which should be that of 15 records.
CheckReport check_forms(const english table[FORM_RECORDS], size_t file_bytes);
