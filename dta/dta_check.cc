/*
 * Walks the form layouts to list which record and fields each screen shows, measuring every listed
 * line against the panel's last text column. A second pass over the records looks for fields that
 * hold text but appear in no layout. Warnings and notes are gathered apart from the listing and
 * appended at the end, so the listing stays in one piece.
 */
#include "dta/dta_check.h"

#include "console/console.h"
#include "forms/layouts.h"

namespace {
// The source name of a field, as form1a.
const char* field_name(Field field) {
  // A field is a pointer to a member of the record, so it is found by comparing pointers, not
  // text.
  for (const FieldName& f : FIELD_NAMES)
    if (f.field == field) return f.name;
  return "?";
}

// "A", "G, H": the keys that show a screen.
std::string keys_text(const FormLayout& layout) {
  std::string keys;
  for (const char* k = layout.keys; *k; ++k) {
    if (!keys.empty()) keys += ", ";
    keys += *k;
  }
  return keys;
}

// The fields a line shows: "form1a", or "form1a+form1b" for two side by side.
std::string line_fields(const FormLine& line) {
  std::string names = field_name(line.first);
  if (line.second) names += std::string("+") + field_name(line.second);
  return names;
}

// How many bytes of text the line shows for `record`.
size_t line_length(const english& record, const FormLine& line) {
  size_t length = field_length(record.*line.first);
  if (line.second) length += field_length(record.*line.second);
  return length;
}

// A warning when the line's text ends past the panel's interior.
std::string line_warning(const FormLayout& layout, const FormLine& line, size_t length) {
  // An empty line has no last column, and length - 1 below would count one column too many to the
  // left.
  if (length == 0) return {};
  // The last column is inclusive: 34 bytes from column 40 end at 73 and pass, 35 end at 74 and
  // give a warning.
  size_t last = static_cast<size_t>(layout.text_column) + length - 1;
  if (last <= LAST_TEXT_COLUMN) return {};
  std::string where = "warning: screen " + keys_text(layout) + ", row " + std::to_string(line.row) + ": " +
                      line_fields(line) + " runs from column " + std::to_string(layout.text_column) +
                      " to column " + std::to_string(last);
  if (last > SCREEN_COLS) return where + " and wraps onto the next row\n";
  return where + ", past column " + std::to_string(LAST_TEXT_COLUMN) + ", the last a text may use in the panel\n";
}

// True when some layout of this record has the field on a line with a row, in either the first or
// the second place.
bool shown(int record, Field field) {
  for (const FormLayout& layout : form_layouts()) {
    if (layout.record != record) continue;
    for (const FormLine& line : layout.lines)
      if (line.row && (line.first == field || line.second == field)) return true;
  }
  return false;
}
}  // namespace

// A wrong file size is reported but does not stop the check: the table must hold all FORM_RECORDS
// records whatever file_bytes says.
CheckReport check_forms(const english table[FORM_RECORDS], size_t file_bytes) {
  CheckReport report{"", 0};
  std::string warnings;
  if (file_bytes != FORMS_FILE_BYTES) {
    warnings += "warning: the file is " + std::to_string(file_bytes) + " bytes; the viewer reads " +
                std::to_string(FORMS_FILE_BYTES) + " (15 records of 432)\n";
    ++report.warnings;
  }
  for (const FormLayout& layout : form_layouts()) {
    std::string keys = keys_text(layout);
    // Pads the keys to six columns: "G, H" gets two spaces. The subtraction is unsigned, so the
    // keys' text must not be longer than six.
    report.text += keys + std::string(6 - keys.size(), ' ') + "record " + std::to_string(layout.record) +
                   " (" + TENSE_NAMES[layout.record] + "):";
    for (const FormLine& line : layout.lines) {
      // Row 0 marks the end of a layout's used lines.
      if (line.row == 0) break;
      if (!line.first) continue;
      report.text += " " + line_fields(line);
      std::string warning = line_warning(layout, line, line_length(table[layout.record], line));
      if (warning.empty()) continue;
      warnings += warning;
      ++report.warnings;
    }
    report.text += "\n";
  }
  // Notes are not added to report.warnings: text that no screen shows is reported without counting
  // as a warning.
  for (int r = 0; r < FORM_RECORDS; ++r)
    for (const FieldName& f : FIELD_NAMES)
      if (field_length(table[r].*f.field) && !shown(r, f.field))
        warnings += std::string("note: record ") + std::to_string(r) + " " + f.name + " is on no screen\n";
  report.text += warnings;
  return report;
}
