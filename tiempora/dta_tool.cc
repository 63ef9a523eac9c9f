/*
 * Compiles a text source into the fixed-size table of a data file, dumps such a file back as
 * source, or checks its screens. dta_tool picks the command by its name and exact argument count,
 * and each command returns a Status. The read and write helpers return false and hand the errno
 * value back through `error`, which the command passes to fail_on for the message. Only compile
 * writes a file, and only when the source has no errors.
 */
#include "tiempora/dta_tool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tiempora/dta_check.h"
#include "tiempora/dta_source.h"
#include "tiempora/forms.h"

namespace {
constexpr const char* USAGE =
    "usage: tiempora-dta compile SOURCE OUT   make OUT, a tiempora.dta, from the text SOURCE\n"
    "       tiempora-dta dump FILE            write FILE back as text source on standard output\n"
    "       tiempora-dta check FILE           list the fields each screen shows and warn\n"
    "                                         for every text that leaves the panel\n";

// FAILED also covers a check that found warnings; BAD_ARGUMENTS goes with the usage text on `err`.
enum Status { DONE = 0, FAILED = 1, BAD_ARGUMENTS = 2 };

int fail_on(FILE* err, const char* path, const char* what, int error) {
  std::fprintf(err, "tiempora-dta: can't %s %s: %s\n", what, path, std::strerror(error));
  return FAILED;
}

bool read_text(const char* path, std::string& text, int& error) {
  FILE* file = std::fopen(path, "rbe");
  if (!file) {
    error = errno;
    return false;
  }
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  // The error is taken before fclose, which may change errno.
  error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  return error == 0;
}

// Reads a data file as the viewer does, and counts the bytes it has in all.
bool read_data(const char* path, english table[FORM_RECORDS], size_t& file_bytes, int& error) {
  FILE* file = std::fopen(path, "rbe");
  if (!file) {
    error = errno;
    return false;
  }
  // read_records takes what fits the table; the loop below only counts the rest, so that a file
  // that is too long can be reported with its real size.
  file_bytes = read_records(file, table);
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) file_bytes += n;
  error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  return error == 0;
}

// Writes the table beside `out` and renames it into place, so that `out` is
// either the old file or the whole new one.
bool write_data(const char* out, const english table[FORM_RECORDS], int& error) {
  // The temporary file shares the target's folder because rename can't cross file systems.
  std::string temp = std::string(out) + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = errno;
    return false;
  }
  // The mask can only be read by setting another, so it is put back at once. mkstemp makes the
  // file private to its owner; the fchmod below gives it the usual mode, 0644 under a mask of 022.
  mode_t mask = umask(0);
  umask(mask);
  const char* bytes = reinterpret_cast<const char*>(table);
  size_t done = 0;
  // One write may take only part of the table, so the loop goes on from `done`, and a call broken
  // by a signal is tried again.
  while (done < FORMS_FILE_BYTES) {
    ssize_t n = write(fd, bytes + done, FORMS_FILE_BYTES - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  error = done == FORMS_FILE_BYTES ? 0 : errno ? errno : EIO;
  if (!error && fchmod(fd, 0666 & ~mask) != 0) error = errno;
  // The file is closed even after a failure, but the first error is the one kept. A close can
  // report a late write error, so it comes before the rename.
  if (close(fd) != 0 && !error) error = errno;
  if (!error && std::rename(temp.c_str(), out) != 0) error = errno;
  if (error) unlink(temp.c_str());
  return error == 0;
}

int compile(const char* source_path, const char* out, FILE* err) {
  std::string source;
  int error;
  if (!read_text(source_path, source, error)) return fail_on(err, source_path, "read", error);
  static english table[FORM_RECORDS];
  std::vector<SourceError> errors = compile_source(source, table);
  // Every error is listed, not just the first, and the old output file stays untouched.
  for (const SourceError& e : errors) std::fprintf(err, "%s:%d: %s\n", source_path, e.line, e.message.c_str());
  if (!errors.empty()) {
    std::fprintf(err, "tiempora-dta: %s not written\n", out);
    return FAILED;
  }
  if (!write_data(out, table, error)) return fail_on(err, out, "write", error);
  return DONE;
}

// Says what a dump cannot carry back: a size other than 15 records, and bytes
// after a field's NUL.
void warn_of_losses(const char* path, const english table[FORM_RECORDS], size_t file_bytes, FILE* err) {
  // These are warnings only: the dump goes on and can still end with DONE.
  if (file_bytes != FORMS_FILE_BYTES)
    std::fprintf(err, "tiempora-dta: warning: %s is %zu bytes, not %zu: %s\n", path, file_bytes,
                 FORMS_FILE_BYTES,
                 file_bytes < FORMS_FILE_BYTES ? "what it lacks dumps as empty" : "the bytes past 15 records are left out");
  for (int r = 0; r < FORM_RECORDS; ++r)
    for (const FieldName& f : FIELD_NAMES) {
      const char(&text)[FIELD_BYTES] = table[r].*f.field;
      size_t length = field_length(text);
      // The scan may start on the NUL itself, which is zero and passes. With A, B, NUL, C the
      // length is 2 and index 3 gives the warning, one at most for each field.
      for (size_t i = length; i < FIELD_BYTES; ++i)
        if (text[i]) {
          std::fprintf(err, "tiempora-dta: warning: record %d %s: the bytes after its NUL are left out\n", r,
                       f.name);
          break;
        }
    }
}

int dump(const char* path, FILE* out, FILE* err) {
  static english table[FORM_RECORDS];
  size_t file_bytes;
  int error;
  if (!read_data(path, table, file_bytes, error)) return fail_on(err, path, "read", error);
  // Warnings go to `err`, so that `out` holds nothing but source that can be compiled again.
  warn_of_losses(path, table, file_bytes, err);
  std::string text = dump_source(table);
  std::fwrite(text.data(), 1, text.size(), out);
  return std::fflush(out) == 0 ? DONE : fail_on(err, "standard output", "write", errno);
}

int check(const char* path, FILE* out, FILE* err) {
  static english table[FORM_RECORDS];
  size_t file_bytes;
  int error;
  if (!read_data(path, table, file_bytes, error)) return fail_on(err, path, "read", error);
  CheckReport report = check_forms(table, file_bytes);
  std::fputs(report.text.c_str(), out);
  // A warning makes the status 1 although the report was written, so a script can test for it.
  return report.warnings ? FAILED : DONE;
}
}  // namespace

int dta_tool(int argc, const char* const args[], FILE* out, FILE* err) {
  // With no command the name is empty, matches nothing below and ends at the usage text with
  // status 2.
  std::string command = argc > 1 ? args[1] : "";
  if ((command == "--help" || command == "-h") && argc == 2) {
    std::fputs(USAGE, out);
    return DONE;
  }
  // A wrong number of arguments falls through in the same way: compile with a SOURCE but no OUT
  // has argc 3, not 4.
  if (command == "compile" && argc == 4) return compile(args[2], args[3], err);
  if (command == "dump" && argc == 3) return dump(args[2], out, err);
  if (command == "check" && argc == 3) return check(args[2], out, err);
  std::fputs(USAGE, err);
  return BAD_ARGUMENTS;
}
