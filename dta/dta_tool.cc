#include "dta/dta_tool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "dta/dta_check.h"
#include "dta/dta_files.h"
#include "dta/dta_source.h"
#include "forms/forms.h"
#include "text/harmless_text.h"

namespace {
constexpr const char* USAGE =
    "usage: tiempora-dta compile SOURCE OUT   make OUT, a tiempora.dta, from the text SOURCE\n"
    "       tiempora-dta dump FILE            write FILE back as text source on standard output\n"
    "       tiempora-dta check FILE           list the fields each screen shows and warn\n"
    "                                         for every text that leaves the panel\n"
    "FILE is a tiempora.dta or its text source.\n";

enum Status { DONE = 0, FAILED = 1, BAD_ARGUMENTS = 2 };

// Every line the tool writes passes through here: paths and source text may
// hold anything, and the terminal must only show it.
void say(FILE* stream, const std::string& line) {
  std::string shown = harmless_text(line);
  shown += '\n';
  std::fwrite(shown.data(), 1, shown.size(), stream);
}

// A line on standard error: an error or a warning.
void note(FILE* err, const std::string& line) { say(err, "tiempora-dta: " + line); }

// Says why the command failed; its status.
int fail(FILE* err, const std::string& line) {
  note(err, line);
  return FAILED;
}

// Output is only done once it has reached its file.
int finish_output(FILE* out, FILE* err) {
  if (std::fflush(out) == 0 && !std::ferror(out)) return DONE;
  return fail(err, std::string("can't write the output: ") + std::strerror(errno ? errno : EIO));
}

// Reads an input, or says why it cannot.
bool read_input(const char* path, std::string& bytes, FILE* err) {
  int error = 0;
  switch (read_limited(path, INPUT_LIMIT, bytes, error)) {
    case ReadStatus::read:
      return true;
    case ReadStatus::too_long:
      note(err, std::string(path) + " is over " + std::to_string(INPUT_LIMIT) +
                    " bytes: too long for a tiempora.dta or its source");
      return false;
    case ReadStatus::failed:
      note(err, std::string("can't read ") + path + ": " + std::strerror(error));
      return false;
  }
  return false;
}

// Compiles a source text into `table`, saying each error by file and line.
bool compile_text(const char* path, const std::string& source, english table[FORM_RECORDS], FILE* err) {
  std::vector<SourceError> errors = compile_source(source, table);
  for (const SourceError& e : errors)
    say(err, std::string(path) + (e.line ? ":" + std::to_string(e.line) : "") + ": " + e.message);
  return errors.empty();
}

// tiempora-dta compile SOURCE OUT.
int compile(const char* source_path, const char* out, FILE* err) {
  std::string source;
  if (!read_input(source_path, source, err)) return fail(err, std::string(out) + " not written");
  static english table[FORM_RECORDS];
  if (!compile_text(source_path, source, table, err)) return fail(err, std::string(out) + " not written");
  std::string_view bytes(reinterpret_cast<const char*>(table), FORMS_FILE_BYTES);
  std::string error = replace_file(out, source_path, bytes);
  return error.empty() ? DONE : fail(err, std::string("can't write ") + out + ": " + error);
}

// What check and dump read: a data file as the viewer reads it, or a source
// text compiled in memory. A data file holds NULs, which no source text has,
// except one whose every field is full: a file of a data file's length with
// no NUL is a source text only when it compiles as one.
struct Forms {
  english table[FORM_RECORDS];
  bool from_source;
  size_t file_bytes;  // of a data file
};

// Reads a data file or a source text into `forms`; false, having said why, when it cannot.
bool read_forms(const char* path, Forms& forms, FILE* err) {
  std::string bytes;
  if (!read_input(path, bytes, err)) return false;
  forms.from_source = bytes.find('\0') == std::string::npos;
  forms.file_bytes = FORMS_FILE_BYTES;
  if (forms.from_source && bytes.size() != FORMS_FILE_BYTES) return compile_text(path, bytes, forms.table, err);
  if (forms.from_source && compile_source(bytes, forms.table).empty()) return true;
  forms.from_source = false;
  forms.file_bytes = bytes.size();
  std::memset(forms.table, 0, FORMS_FILE_BYTES);
  std::memcpy(forms.table, bytes.data(), std::min(bytes.size(), FORMS_FILE_BYTES));
  return true;
}

// The line that says which kind of file was read.
std::string what_was_read(const char* path, const Forms& forms) {
  return std::string(path) + (forms.from_source ? ": a source text, compiled in memory" : ": a data file");
}

// Says what a dump cannot carry back: a size other than 15 records, and bytes
// after a field's NUL.
void warn_of_losses(const char* path, const Forms& forms, FILE* err) {
  if (forms.file_bytes != FORMS_FILE_BYTES)
    note(err, "warning: " + std::string(path) + " is " + std::to_string(forms.file_bytes) + " bytes, not " +
                  std::to_string(FORMS_FILE_BYTES) + ": " +
                  (forms.file_bytes < FORMS_FILE_BYTES ? "what it lacks dumps as empty"
                                                       : "the bytes past 15 records are left out"));
  for (int r = 0; r < FORM_RECORDS; ++r)
    for (const FieldName& f : FIELD_NAMES) {
      const char(&text)[FIELD_BYTES] = forms.table[r].*f.field;
      for (size_t i = field_length(text); i < FIELD_BYTES; ++i)
        if (text[i]) {
          note(err, "warning: record " + std::to_string(r) + " " + f.name + ": the bytes after its NUL are left out");
          break;
        }
    }
}

// tiempora-dta dump FILE.
int dump(const char* path, FILE* out, FILE* err) {
  static Forms forms;
  if (!read_forms(path, forms, err)) return FAILED;
  warn_of_losses(path, forms, err);
  say(out, "# " + what_was_read(path, forms));
  // Outside a UTF-8 locale the glyphs' bytes could act on an 8-bit terminal;
  // their escapes compile back to the same bytes.
  std::string text = dump_source(forms.table, locale_is_utf8() ? SourceCharacters::utf8 : SourceCharacters::ascii);
  std::fwrite(text.data(), 1, text.size(), out);
  return finish_output(out, err);
}

// tiempora-dta check FILE.
int check(const char* path, FILE* out, FILE* err) {
  static Forms forms;
  if (!read_forms(path, forms, err)) return FAILED;
  CheckReport report = check_forms(forms.table, forms.file_bytes);
  say(out, what_was_read(path, forms));
  std::fputs(report.text.c_str(), out);
  int written = finish_output(out, err);
  return report.warnings ? FAILED : written;
}
}  // namespace

int dta_tool(int argc, const char* const args[], FILE* out, FILE* err) {
  std::string command = argc > 1 ? args[1] : "";
  if ((command == "--help" || command == "-h") && argc == 2) {
    std::fputs(USAGE, out);
    return finish_output(out, err);
  }
  if (command == "compile" && argc == 4) return compile(args[2], args[3], err);
  if (command == "dump" && argc == 3) return dump(args[2], out, err);
  if (command == "check" && argc == 3) return check(args[2], out, err);
  std::fputs(USAGE, err);
  return BAD_ARGUMENTS;
}
