#include "forms/forms.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

size_t field_length(const char (&field)[FIELD_BYTES]) { return strnlen(field, FIELD_BYTES); }

namespace {
// Zero-fills `table` and reads up to 15 records into it with one read;
// returns the number of bytes read. Bytes, not records, so that a partial
// last record keeps what it holds.
size_t read_records(FILE* file, english table[FORM_RECORDS]) {
  std::memset(table, 0, FORMS_FILE_BYTES);
  return std::fread(table, 1, FORMS_FILE_BYTES, file);
}

#ifdef _WIN32
// Opens tiempora.dta in binary mode; anything but a regular file is refused.
int open_forms_file(LoadResult& failure) {
  int fd = _open(FORMS_FILE, O_RDONLY | O_BINARY | O_NOINHERIT);
  if (fd < 0) {
    failure = errno == ENOENT ? LoadResult::missing : LoadResult::unreadable;
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    failure = LoadResult::unreadable;
    return -1;
  }
  return fd;
}
#else
// Opens tiempora.dta without waiting on it: a FIFO or a device is refused
// before anything is read, so the viewer goes on at once.
int open_forms_file(LoadResult& failure) {
  int fd = open(FORMS_FILE, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    failure = errno == ENOENT ? LoadResult::missing : LoadResult::unreadable;
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    close(fd);
    failure = LoadResult::unreadable;
    return -1;
  }
  return fd;
}
#endif
}  // namespace

LoadResult load_forms() {
  std::memset(forms, 0, sizeof forms);
  LoadResult failure;
  int fd = open_forms_file(failure);
  if (fd < 0) return failure;
  FILE* fptr = fdopen(fd, "rb");
  if (!fptr) {
    close(fd);
    return LoadResult::unreadable;
  }
  read_records(fptr, forms);
  bool failed = std::ferror(fptr);
  std::fclose(fptr);
  if (!failed) return LoadResult::loaded;
  std::memset(forms, 0, sizeof forms);  // no part of a file that could not be read
  return LoadResult::unreadable;
}
