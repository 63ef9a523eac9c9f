// Loading tiempora.dta: what each kind of file puts on the form screens.
#include "forms/forms.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/headless.h"
#include "tiempora/test_support.h"
#include "tests/support/unprivileged.h"

namespace {
// The first Enter leaves screen 1 and the second goes on from screen 2, so the key typed next is
// the menu's first, the one that triggers the load.
const std::string TO_MENU = "\r\r";

ScreenGrid with_warning(ScreenGrid grid, const char* warning) {
  if (warning) put_utf8(grid, 27, 1, warning, WARNING_COLOURS);
  return grid;
}

const RecordTexts RECORD_0 = {"I speak", "we speak", "I do speak", "we do speak", "I am speaking", "we are speaking"};
const RecordTexts RECORD_1 = {"I was speaking", "we were speaking"};

// Gives sixteen records: indexes 0 to 14 carry their own number in the first field, so a shifted
// read would show, and extra lands at index 15, just past the table.
std::vector<RecordTexts> fifteen_records_then(const RecordTexts& extra) {
  std::vector<RecordTexts> records(15);
  for (size_t r = 0; r < 15; ++r) records[r] = {"record " + std::to_string(r)};
  records.push_back(extra);
  return records;
}

enum class Kind { file, missing, directory, fifo, device, dangling_link };

struct Case {
  const char* what;
  Kind kind;
  std::string bytes;
  char key;
  RecordTexts shown;  // the texts the key's screen should show
  const char* warning;
};

TEST(FormsFile, WhatEachFileShows) {
  std::string two_records = data_file({RECORD_0, RECORD_1});
  std::string no_nul(72, 'X');
  // A record is six fields of 72 bytes, 432 in all. The cut file of 432 + 72 + 5 bytes thus holds
  // record 0, the first field of record 1 and five bytes of its second, so "we were speaking"
  // comes out as "we we". The keys pick the record: A is 0, B is 1, G is 6 and Q is 14.
  const Case cases[] = {
      {"one record fills record 0", Kind::file, data_file({RECORD_0}), 'A', RECORD_0, nullptr},
      {"one record leaves the others empty", Kind::file, data_file({RECORD_0}), 'B', {}, nullptr},
      {"a cut record keeps the bytes it has", Kind::file, two_records.substr(0, 432 + 72 + 5), 'B',
       {"I was speaking", "we we"}, nullptr},
      {"bytes past 15 records are not read", Kind::file, data_file(fifteen_records_then({"NEVER SHOWN"})), 'Q',
       {"record 14"}, nullptr},
      {"a field without NUL ends at its 72nd byte", Kind::file, data_file({{no_nul, "next field"}}), 'A',
       {no_nul, "next field"}, nullptr},
      {"a joined field without NUL ends at its 72nd byte", Kind::file,
       data_file({{}, {}, {}, {}, {}, {}, {no_nul, "joined", no_nul, no_nul}}), 'G',
       {no_nul, "joined", no_nul, no_nul}, nullptr},
      {"% is written as it stands", Kind::file, data_file({{"100% sure: %s %d %n %%"}}), 'A',
       {"100% sure: %s %d %n %%"}, nullptr},
      {"control bytes are glyphs", Kind::file, data_file({{"bell\x07 escape\x1b[2J cr\r"}}), 'A',
       {"bell\x07 escape\x1b[2J cr\r"}, nullptr},
      {"a missing file leaves every field empty", Kind::missing, "", 'A', {}, "Can't find file tiempora.dta"},
      {"a directory cannot be read", Kind::directory, "", 'A', {}, "Can't read file tiempora.dta"},
      {"a FIFO is not waited on", Kind::fifo, "", 'A', {}, "Can't read file tiempora.dta"},
      {"a device is no data file", Kind::device, "", 'A', {}, "Can't read file tiempora.dta"},
      {"a link to nothing finds no file", Kind::dangling_link, "", 'A', {}, "Can't find file tiempora.dta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    if (c.kind == Kind::file) folder.write("tiempora.dta", c.bytes);
    if (c.kind == Kind::directory) mkdir("tiempora.dta", 0755);
    if (c.kind == Kind::fifo) mkfifo("tiempora.dta", 0644);
    if (c.kind == Kind::device) symlink("/dev/zero", "tiempora.dta");
    if (c.kind == Kind::dangling_link) symlink("gone.dta", "tiempora.dta");
    alarm(10);  // a viewer that waits on the FIFO fails here instead of hanging the suite
    // The script runs out on the form screen, which waits for Enter, so that screen is what
    // current_grid finds.
    run_viewer(TO_MENU + c.key, Exec::replaces);
    alarm(0);
    EXPECT_EQ(describe_differences(form_screen(c.key, c.shown, with_warning(menu_screen(), c.warning)),
                                   current_grid()),
              "");
    // A bell would mean that the byte 7 in a field reached the console as a control, or that the
    // key selected nothing.
    EXPECT_EQ(headless_bells(), 0);
  }
}

// Only a user who is not root can be refused a file.
TEST(FormsFile, AFileThatCannotBeOpenedIsUnreadableNotMissing) {
  struct ModeCase {
    mode_t mode;
    LoadResult result;
  } cases[] = {{0644, LoadResult::loaded}, {0000, LoadResult::unreadable}};
  for (const ModeCase& c : cases) {
    ScratchFolder folder;
    chmod(".", 0755);
    folder.write("tiempora.dta", data_file({RECORD_0}));
    chmod("tiempora.dta", c.mode);
    std::string why_not;
    int result = as_user_not_root([] { return static_cast<int>(load_forms()); }, why_not);
    if (result < 0) GTEST_SKIP() << why_not;
    // The readable file goes first as a control: if even that one cannot be loaded, the cause is
    // the folder, and mode 0000 would prove nothing.
    if (c.mode == 0644 && result != static_cast<int>(LoadResult::loaded))
      GTEST_SKIP() << "the unprivileged user cannot reach the scratch folder";
    EXPECT_EQ(result, static_cast<int>(c.result)) << "mode " << std::oct << c.mode;
  }
}

TEST(FormsFile, TheWarningStaysAfterLaterScreens) {
  ScratchFolder folder;
  // With no data file in the folder, the single load fails at A. The last Enter leaves the menu
  // waiting, after two form screens and two menu redraws that must not touch row 1.
  run_viewer(TO_MENU + "A\rB\r", Exec::replaces);
  EXPECT_EQ(describe_differences(with_warning(menu_screen(), "Can't find file tiempora.dta"), current_grid()), "");
}

TEST(FormsFile, LoadingFillsTheTableFromTheFirst15RecordsOnly) {
  ScratchFolder folder;
  std::string bytes = data_file(fifteen_records_then({"NEVER SHOWN"}));
  folder.write("tiempora.dta", bytes);
  // Filled with a byte the file lacks, so that any part of the table the load skips fails the
  // comparison.
  std::memset(forms, 0xAA, sizeof forms);
  EXPECT_EQ(load_forms(), LoadResult::loaded);
  EXPECT_EQ(std::memcmp(forms, bytes.data(), sizeof forms), 0);

  // 100 bytes are the first 72-byte field and 28 bytes of the second, so form2a and what follows
  // it lie past the end of the file.
  folder.write("tiempora.dta", bytes.substr(0, 100));
  EXPECT_EQ(load_forms(), LoadResult::loaded);
  EXPECT_EQ(std::memcmp(forms, bytes.data(), 100), 0);
  EXPECT_EQ(field_length(forms[0].form2a), 0u) << "a short file leaves the rest zero";
  EXPECT_EQ(field_length(forms[14].form3b), 0u);
}

TEST(FormsFile, LoadedOnTheFirstMenuKeyThatIsNotEscape) {
  ScratchFolder folder;
  std::string bytes = data_file({RECORD_0});
  folder.write("tiempora.dta", bytes);
  struct KeysCase {
    std::string keys;
    bool loads;
  } cases[] = {{TO_MENU + "\x1b", false}, {TO_MENU + "?", true}, {TO_MENU + "b", true}};
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.keys);
    std::memset(forms, 'U', sizeof forms);  // untouched unless loaded
    // Exec::fails lets the hand-off after Escape come back; the other scripts run out at the next
    // getch, when the load is already over.
    run_viewer(c.keys, Exec::fails);
    EXPECT_EQ(std::memcmp(forms, bytes.data(), bytes.size()) == 0, c.loads);
    // The file has one record, so the last record shows zeros after a load and the U fill without
    // one.
    EXPECT_EQ(forms[14].form3b[0], c.loads ? '\0' : 'U');
  }
}

}  // namespace
