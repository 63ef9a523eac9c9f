// tiempora-dta: the text source, its round trip, its errors and the check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dta/dta_check.h"
#include "dta/dta_files.h"
#include "dta/dta_source.h"
#include "dta/dta_tool.h"
#include "tests/model/viewer_screens.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tool_run.h"

namespace {
// Takes the table by length, not as a C string, so comparisons reach past the NULs: stray bytes
// after a field's text count as a difference too.
std::string table_bytes(const english* table) {
  return std::string(reinterpret_cast<const char*>(table), FORMS_FILE_BYTES);
}

// The source without comments and blank lines, with one blank line between
// records: what dump writes.
std::string canonical(const std::string& source) {
  // getline splits on LF alone, so this holds only for a source with LF line ends; a CR would stay
  // in the line and a "blank" line would no longer be empty.
  std::istringstream lines(source);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    // The header test on `out` leaves the first record without a blank line above it. Comments met
    // earlier add nothing to `out`, so they don't disturb this.
    if (line.starts_with("record ") && !out.empty()) out += '\n';
    out += line + '\n';
  }
  return out;
}

// Dump writes every record's header with its tense and the fields in order, so equality here also
// demands that the shipped source has all 15 headers, spelled and spaced canonically. A change of
// dump's layout and an untidy edit of the source both fail here.
TEST(DataSource, ShippedSourceRoundTrips) {
  std::string source = read_file(TIEMPORA_SOURCE);
  english table[FORM_RECORDS];
  ASSERT_TRUE(compile_source(source, table).empty());
  std::string dumped = dump_source(table);
  EXPECT_EQ(dumped, canonical(source));
  english again[FORM_RECORDS];
  ASSERT_TRUE(compile_source(dumped, again).empty());
  // Both tables are compared over all 6480 bytes. That works because compile_source zeroes the
  // table first, so the unused tail of each field is equal in both.
  EXPECT_EQ(table_bytes(again), table_bytes(table));
}

// NUL is left out of the bytes tried, since it ends a field's text. The table starts zeroed, which
// gives the texts their NULs and keeps the unused tails comparable.
TEST(DataSource, EveryByteAndAFieldWithoutNulRoundTrip) {
  english table[FORM_RECORDS] = {};
  // Bytes 1 to 255 across the fields of record 0, then a field of 72 bytes
  // and one ending in a blank.
  for (int code = 1; code < 256; ++code) {
    // Each field takes 71 codes, so its last byte stays NUL. Code 72 gives at = 71, the first byte
    // of the second field; code 255 gives at = 254, byte 41 of the fourth field (254 = 3 * 71 +
    // 41).
    int at = code - 1;
    // A record has room for 6 * 71 = 426 codes, more than the 255 used, so this index stays 0.
    english& record = table[at / (FIELD_COUNT * 71)];
    (record.*FIELD_NAMES[at / 71 % FIELD_COUNT].field)[at % 71] = static_cast<char>(code);
  }
  // All 72 bytes are filled and no NUL is left, which is the one shape that needs the
  // "form1a[72]:" spelling. Only a length-limited read of this field is allowed.
  std::memset(table[5].form1a, 'x', FIELD_BYTES);
  std::strcpy(table[5].form1b, "ends in a blank ");
  std::string dumped = dump_source(table);
  english again[FORM_RECORDS];
  std::vector<SourceError> errors = compile_source(dumped, again);
  // The text after << is evaluated only when the assertion fails, so errors[0] is never taken from
  // an empty vector.
  ASSERT_TRUE(errors.empty()) << errors[0].line << ": " << errors[0].message << "\n" << dumped;
  EXPECT_EQ(table_bytes(again), table_bytes(table));
  EXPECT_NE(dumped.find("form1a[72]: xxx"), std::string::npos);
  // A blank that ends the text is written as an escape, so it can still be seen at the end of the
  // line; the blanks inside the text stay as they are.
  EXPECT_NE(dumped.find("form1b: ends in a blank\\x20\n"), std::string::npos);

  std::string ascii = dump_source(table, SourceCharacters::ascii);
  // The range also shuts out NUL and byte 127, which is in the table and so has to appear as an
  // escape. Where char is signed, bytes past ASCII are negative and fail the first half of the
  // test. Line feeds pass.
  EXPECT_TRUE(std::all_of(ascii.begin(), ascii.end(), [](char c) { return c > 0 && c < 127; }));
  errors = compile_source(ascii, again);
  ASSERT_TRUE(errors.empty()) << errors[0].line << ": " << errors[0].message;
  EXPECT_EQ(table_bytes(again), table_bytes(table));
}

TEST(DataSource, TextBecomesCodePage437) {
  // One source for several liberties: CR LF and LF mixed, records out of order, a header without
  // its tense, an indented field, no blank after "form2a:", and a last line with no line end.
  const char* source =
      "# comment\r\n"
      "record 14: imperative\r\n"
      "  form1a: speak (tú) \\\\ 50% \\x07 ░ ½\r\n"
      "form1b:  two blanks: one is the text's\n"
      "form3b:\n"
      "record 2\n"
      "form2a:ñ";
  // Left uninitialised on purpose: the later check that record 0 is empty relies on compile_source
  // doing the zeroing.
  english table[FORM_RECORDS];
  std::vector<SourceError> errors = compile_source(source, table);
  ASSERT_TRUE(errors.empty()) << errors[0].message;
  EXPECT_STREQ(table[14].form1a, "speak (t\xA3) \\ 50% \x07 \xB0 \xAB");
  // Two blanks follow the colon. The first is the separator and is dropped; the second belongs to
  // the text.
  EXPECT_STREQ(table[14].form1b, " two blanks: one is the text's");
  EXPECT_STREQ(table[14].form3b, "");
  EXPECT_STREQ(table[2].form2a, "\xA4");
  EXPECT_STREQ(table[0].form1a, "") << "records left out are empty";
}

TEST(DataSource, CrLfLfAndALoneCrAllEndLines) {
  // The same two fields under each kind of line end, with a blank line between them. In the third
  // source the comment must stop at the lone CR, or it would swallow the record header and the
  // fields.
  const char* sources[] = {
      "record 0\r\nform1a: a\r\n\r\nform1b: b\r\n",
      "record 0\nform1a: a\n\nform1b: b\n",
      "# a comment ends at a lone CR too\rrecord 0\rform1a: a\r\rform1b: b\r",
      "record 0\r\nform1a: a\r\rform1b: b",
  };
  for (const char* source : sources) {
    english table[FORM_RECORDS];
    std::vector<SourceError> errors = compile_source(source, table);
    ASSERT_TRUE(errors.empty()) << errors[0].message;
    EXPECT_STREQ(table[0].form1a, "a") << source;
    EXPECT_STREQ(table[0].form1b, "b") << source;
  }
  english table[FORM_RECORDS];
  std::vector<SourceError> errors = compile_source("record 0\r\rform4a: x\r\n", table);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 3) << "a lone CR counts as a line of its own";
}

TEST(DataSource, ASourceWithoutRecordsIsAnError) {
  for (const char* source : {"", "\n\r\n", "# only comments\r# and more\n"}) {
    english table[FORM_RECORDS];
    std::vector<SourceError> errors = compile_source(source, table);
    ASSERT_EQ(errors.size(), 1u) << source;
    EXPECT_EQ(errors[0].line, 0);
    EXPECT_EQ(errors[0].message, "no 'record N: tense' line: a source holds at least one record");
  }
}

TEST(DataSource, ErrorsNameTheirLines) {
  const std::string header = "record 0: present indicative\n";
  // `message` is a part of the expected message, not the whole. An empty one marks a source that
  // must compile: 70 x and an é are 72 bytes of UTF-8 but 71 in the file, so they fit, while 72 x
  // do not.
  struct Case {
    std::string source;
    int line;
    const char* message;
  } cases[] = {
      {header + "form1a: 5 €\n", 2, "'€' (U+20AC) is not in code page 437"},
      {header + "form1a: tab\there\n", 2, "(U+0009) is not in code page 437"},
      {header + "form1a: " + std::string(72, 'x') + "\n", 2, "form1a is 72 bytes: a field holds at most 71"},
      {header + "form1a: " + std::string(70, 'x') + "é\n", 2, ""},  // é is one byte in the file
      {header + "form1a[72]: short\n", 2, "form1a[72] must be exactly 72 bytes, not 5"},
      {header + "form4a: x\n", 2, "unknown field 'form4a'"},
      {header + "form1a x\n", 2, "expected 'record N: tense', 'formXY: text' or a '#' comment"},
      {"record 15: extra\nform1a: x\n", 1, "unknown record '15': records are 0 to 14"},
      {"record x\n", 1, "unknown record 'x'"},
      {"record 3: present indicative\n", 1, "record 3 is the future, not 'present indicative'"},
      {"form1a: x\n", 1, "form1a comes before any 'record N: tense' line"},
      {header + "\nrecord 0\n", 3, "record 0 is given twice (first on line 1)"},
      {header + "form1a: x\nform1a: y\n", 3, "form1a of record 0 is given twice"},
      {header + "form1a: a\\tb\n", 2, "unknown escape"},
      {header + "form1a: a\\x4\n", 2, "unknown escape"},
      {header + "form1a: a\\x00b\n", 2, "\\x00 cannot be in a field"},
      {header + "form1a: \xC3(\n", 2, "not UTF-8 text"},
      {header + "form1a: \xED\xA0\x80\n", 2, "not UTF-8 text"},  // a surrogate
      {header + "form1a: \xC0\xAF\n", 2, "not UTF-8 text"},      // overlong
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    english table[FORM_RECORDS];
    std::vector<SourceError> errors = compile_source(c.source, table);
    if (!*c.message) {
      EXPECT_TRUE(errors.empty());
      continue;
    }
    // Exactly one error also means no follow-up errors: the field under "record 15" adds none, and
    // a field before any header isn't reported a second time as a source without records.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, c.line);
    EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
  }
}

TEST(DataSource, EveryErrorIsReported) {
  english table[FORM_RECORDS];
  std::vector<SourceError> errors =
      compile_source("record 1: imperfect indicative\nform1a: €\nform9z: x\nrecord 20\nform1a: x\n", table);
  ASSERT_EQ(errors.size(), 3u);  // the field under the bad header is covered by its error
  EXPECT_EQ(errors[0].line, 2);
  EXPECT_EQ(errors[1].line, 3);
  EXPECT_EQ(errors[2].line, 4);
}

// Runs the check on a table built from `records`. `file_bytes` is passed on by itself and doesn't
// have to match them, so the size warning can be tested apart from the texts.
std::string check_text(const std::vector<RecordTexts>& records, size_t file_bytes = FORMS_FILE_BYTES) {
  std::string bytes = data_file(records);
  english table[FORM_RECORDS] = {};
  // data_file may return fewer bytes than the table holds, as it does for a single record. Only
  // what exists is copied, and the records not given stay zero.
  std::memcpy(table, bytes.data(), std::min(bytes.size(), sizeof table));
  CheckReport report = check_forms(table, file_bytes);
  // Checked on each call: the count of warnings, which decides the tool's exit status, must agree
  // with the text. A "note:" line alone must leave the count at zero.
  EXPECT_EQ(report.warnings > 0, report.text.find("warning:") != std::string::npos);
  return report.text;
}

// An empty table is enough, as the listing tells which fields a screen shows, not what they hold.
// A plus joins fields that are measured as one text; a blank separates fields with texts of their
// own.
TEST(DataCheck, ListsTheFieldsOfEachScreen) {
  std::string text = check_text({});
  EXPECT_NE(text.find("A     record 0 (present indicative): form1a form1b form2a form2b form3a form3b\n"),
            std::string::npos);
  EXPECT_NE(text.find("G, H  record 6 (imperfect subjunctive): form1a+form1b form2a+form2b\n"), std::string::npos);
  EXPECT_NE(text.find("Q     record 14 (imperative): form1a form1b\n"), std::string::npos);
  EXPECT_EQ(text.find("warning"), std::string::npos);
}

TEST(DataCheck, WarnsForTextLeavingThePanel) {
  // The last column is start + length - 1: 16 + 58 - 1 = 73 still fits and 59 characters reach 74.
  // Joined fields add up: 71 + 71 characters from column 7 end at 148.
  struct Case {
    std::vector<RecordTexts> records;
    size_t file_bytes;
    const char* report;  // the lines after the listing
  } cases[] = {
      // Screen A's text column is 16: 58 characters end at column 73.
      {{{std::string(58, 'a')}}, FORMS_FILE_BYTES, ""},
      {{{std::string(59, 'a')}}, FORMS_FILE_BYTES,
       "warning: screen A, row 8: form1a runs from column 16 to column 74, past column 73, the last a text may "
       "use in the panel\n"},
      {{{}, {}, {}, {}, {}, {}, {std::string(71, 'g'), std::string(71, 'h')}}, FORMS_FILE_BYTES,
       "warning: screen G, H, row 12: form1a+form1b runs from column 7 to column 148 and wraps onto the next "
       "row\n"},
      {{{"", "", "", "", "", "never shown"}, {}, {}, {"", "", "not on D"}}, FORMS_FILE_BYTES,
       "note: record 3 form2a is on no screen\n"},
      {{}, 432,
       "warning: the file is 432 bytes; the viewer reads 6480 (15 records of 432)\n"},
  };
  for (const Case& c : cases) {
    std::string text = check_text(c.records, c.file_bytes);
    // Cuts off the listing, whose last line must be that of screen Q: first to the start of that
    // line, then past its end. What remains is compared whole, so an unexpected extra warning
    // fails as well.
    std::string after_listing = text.substr(text.find("\nQ ") + 1);
    after_listing = after_listing.substr(after_listing.find('\n') + 1);
    EXPECT_EQ(after_listing, c.report);
  }
}

TEST(DataTool, Commands) {
  ScratchFolder folder;
  folder.write("good.txt", "record 0: present indicative\nform1a: I speak\n");
  folder.write("bad.txt", "record 0: present indicative\nform1a: 5 €\nform7a: x\n");
  folder.write("short.dta", data_file({{"I speak"}}));
  // All 15 records are given so that the size is right and the width of the text is the only cause
  // of a warning: 71 characters from column 16 end at column 86.
  folder.write("wide.dta", data_file({{std::string(71, 'w')}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}));
  folder.write("old.dta", "the old file");

  ToolRun r = run_tool(dta_tool, {"compile", "good.txt", "out.dta"});
  EXPECT_EQ(r.status, 0) << r.err;
  // One record's 432 bytes and 14 empty records make the full 6480: compile writes the whole table
  // even when the source names one record.
  EXPECT_EQ(read_file("out.dta"), data_file(std::vector<RecordTexts>(1, {"I speak"})) + std::string(14 * 432, '\0'));

  // Under the C locale of this test the euro sign is quoted by its bytes.
  r = run_tool(dta_tool, {"compile", "bad.txt", "old.dta"});
  EXPECT_EQ(r.status, 1);
  // Errors in the source begin with its path and line; only the closing line, about the output,
  // carries the tool's name.
  EXPECT_EQ(r.err,
            "bad.txt:2: '\\xE2\\x82\\xAC' (U+20AC) is not in code page 437\n"
            "bad.txt:3: unknown field 'form7a': fields are form1a, form1b, form2a, form2b, form3a and form3b\n"
            "tiempora-dta: old.dta not written\n");
  // The compile fails before replace_file is called, so an existing output keeps its bytes.
  EXPECT_EQ(read_file("old.dta"), "the old file");

  r = run_tool(dta_tool, {"compile", "good.txt", "no/such/folder/out.dta"});
  EXPECT_EQ(r.status, 1);
  // Only the start is compared, since the reason after it comes from replace_file.
  EXPECT_TRUE(r.err.starts_with("tiempora-dta: can't write no/such/folder/out.dta: ")) << r.err;

  r = run_tool(dta_tool, {"dump", "out.dta"});
  EXPECT_EQ(r.status, 0);
  // The line about the input is written as a comment, which lets the dump be compiled again as it
  // stands.
  EXPECT_TRUE(r.out.starts_with("# out.dta: a data file\nrecord 0: present indicative\nform1a: I speak\n\n"
                                "record 1: imperfect indicative\n"))
      << r.out;
  EXPECT_EQ(r.err, "");

  r = run_tool(dta_tool, {"dump", "short.dta"});
  // A wrong size is only a warning for dump, and the status stays 0. Check differs: its warnings
  // make the status 1.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "tiempora-dta: warning: short.dta is 432 bytes, not 6480: what it lacks dumps as empty\n");

  r = run_tool(dta_tool, {"check", "out.dta"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("out.dta: a data file\nA     record 0")) << r.out;
  r = run_tool(dta_tool, {"check", "wide.dta"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("warning: screen A, row 8"), std::string::npos);

  for (const char* command : {"dump", "check"}) {
    r = run_tool(dta_tool, {command, "missing.dta"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tiempora-dta: can't read missing.dta: No such file or directory\n");
    // On Linux a folder can be opened for reading and fails only when it is read, so this tries
    // another failure than the missing file does.
    r = run_tool(dta_tool, {command, "."});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tiempora-dta: can't read .: Is a directory\n");
  }
  // Nothing but the files written here: no temporary file left behind.
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(".")) files += entry.is_regular_file();
  // Five files written at the top and out.dta; the two failed compiles must add none.
  EXPECT_EQ(files, 6);
}

// check and dump read a source text as compile does, so its errors are
// reported by line and its screens are those of the data it compiles to.
TEST(DataTool, CheckAndDumpTakeASourceTextToo) {
  ScratchFolder folder;
  // The text is 71 characters from column 28, so it ends at 28 + 71 - 1 = 98. The CR LF ends must
  // not count towards it.
  folder.write("forms.txt", "record 11: conditional perfect\r\nform1b: " + std::string(71, 'm') + "\r\n");
  folder.write("broken.txt", "record 0\nform1a: x\nform9z: y\n");
  folder.write("empty.txt", "");

  ToolRun r = run_tool(dta_tool, {"check", "forms.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.starts_with("forms.txt: a source text, compiled in memory\nA     record 0")) << r.out;
  EXPECT_NE(r.out.find("warning: screen M, row 10: form1b runs from column 28 to column 98 and wraps onto the next "
                       "row\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("bytes; the viewer reads"), std::string::npos) << "a source has no file size to warn of";

  r = run_tool(dta_tool, {"dump", "forms.txt"});
  // The text that makes check fail is no concern of dump, which doesn't look at the layout.
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("# forms.txt: a source text, compiled in memory\n"), std::string::npos);
  EXPECT_NE(r.out.find("record 11: conditional perfect\nform1b: mmm"), std::string::npos);

  for (const char* command : {"dump", "check"}) {
    r = run_tool(dta_tool, {command, "broken.txt"});
    EXPECT_EQ(r.status, 1);
    // read_forms fails before the line naming the input is written, so standard output stays empty
    // and a redirected dump holds no half result.
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("broken.txt:3: unknown field 'form9z'")) << r.err;
    r = run_tool(dta_tool, {command, "empty.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "empty.txt: no 'record N: tense' line: a source holds at least one record\n");
  }
}

// A data file whose every field is full holds no NUL, and a source text may
// be a data file's length: what compile makes is read back as the data file
// it is, and a source of that length as the source it is.
TEST(DataTool, EveryFileCompileMakesIsReadBackAsADataFile) {
  // Fills all 90 fields with 72 letters, a different letter for each record. The compiled file
  // then has no NUL, and read_forms must try it as a source, see it fail and fall back to a data
  // file.
  std::string full;
  for (int r = 0; r < FORM_RECORDS; ++r) {
    full += "record " + std::to_string(r) + "\n";
    for (const FieldName& f : FIELD_NAMES) full += std::string(f.name) + "[72]: " + std::string(72, char('a' + r)) + "\n";
  }
  std::string one_record = "record 0: present indicative\nform1a: I speak\n";
  // The 2 stands for the "#" and the line feed. The record takes 45 bytes, so 6480 - 45 - 2 = 6433
  // dashes bring the source to a data file's length.
  std::string padded = one_record + "#" + std::string(FORMS_FILE_BYTES - one_record.size() - 2, '-') + "\n";
  // With another length read_forms would take its plain source branch, and the test would pass
  // without trying the doubtful case.
  ASSERT_EQ(padded.size(), FORMS_FILE_BYTES);
  struct Case {
    const char* what;
    std::string source;
  } cases[] = {{"every field full", full}, {"one short field", one_record}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.write("forms.txt", c.source);
    ASSERT_EQ(run_tool(dta_tool, {"compile", "forms.txt", "out.dta"}).status, 0);
    ToolRun check = run_tool(dta_tool, {"check", "out.dta"});
    // The status is not compared: the full fields run out of the panel, so check rightly gives 1
    // for them. What matters is the kind of file it names.
    EXPECT_TRUE(check.out.starts_with("out.dta: a data file\n")) << check.out << check.err;
    ToolRun dump = run_tool(dta_tool, {"dump", "out.dta"});
    EXPECT_EQ(dump.status, 0) << dump.err;
    EXPECT_TRUE(dump.out.starts_with("# out.dta: a data file\n")) << dump.out;
    folder.write("dumped.txt", dump.out);
    ASSERT_EQ(run_tool(dta_tool, {"compile", "dumped.txt", "again.dta"}).status, 0);
    EXPECT_EQ(read_file("again.dta"), read_file("out.dta"));
  }
  ScratchFolder folder;
  folder.write("padded.txt", padded);
  ToolRun r = run_tool(dta_tool, {"dump", "padded.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The padding is a comment, so the source compiles without error and is kept as a source; the
  // dump then drops the padding.
  EXPECT_TRUE(r.out.starts_with("# padded.txt: a source text, compiled in memory\nrecord 0: present indicative\n"
                                "form1a: I speak\n"))
      << r.out;
}

// Every input is read with a limit: an endless one ends at once.
TEST(DataTool, InputsPastTheLimitAreRefused) {
  ScratchFolder folder;
  // The 9 bytes of the header line put this file just that much over the limit.
  folder.write("huge.txt", "record 0\n" + std::string(INPUT_LIMIT, '#'));
  // Twice the length of a data file, 12960 bytes. The NULs of its empty records mark it as data,
  // so the x bytes past record 15 are cut off and not read as source.
  folder.write("long.dta", data_file(std::vector<RecordTexts>(15)) + std::string(FORMS_FILE_BYTES, 'x'));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"compile", "/dev/zero", "out.dta"}, 1,
       "tiempora-dta: /dev/zero is over 262144 bytes: too long for a tiempora.dta or its source\n"
       "tiempora-dta: out.dta not written\n"},
      {{"check", "/dev/zero"}, 1,
       "tiempora-dta: /dev/zero is over 262144 bytes: too long for a tiempora.dta or its source\n"},
      {{"dump", "/dev/zero"}, 1,
       "tiempora-dta: /dev/zero is over 262144 bytes: too long for a tiempora.dta or its source\n"},
      {{"compile", "huge.txt", "out.dta"}, 1,
       "tiempora-dta: huge.txt is over 262144 bytes: too long for a tiempora.dta or its source\n"
       "tiempora-dta: out.dta not written\n"},
      // Longer than the viewer reads, but within the limit: what it holds is said.
      {{"dump", "long.dta"}, 0,
       "tiempora-dta: warning: long.dta is 12960 bytes, not 6480: the bytes past 15 records are left out\n"},
  };
  for (const Case& c : cases) {
    ToolRun r = run_tool(dta_tool, c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_EQ(r.err, c.err);
  }
  // Both compiles stop at reading their input, before an output is opened for them.
  EXPECT_FALSE(std::filesystem::exists("out.dta"));
}

// Output that does not reach its file is a failure, whatever wrote it.
TEST(DataTool, AFailedWriteOfTheOutputFails) {
  ScratchFolder folder;
  folder.write("forms.txt", "record 0\nform1a: x\n");
  // The first element spells out its type because a bare braced list gives the compiler nothing to
  // deduce the list's element type from; the others follow it.
  for (std::vector<std::string> args : {std::vector<std::string>{"check", "forms.txt"},
                                        {"dump", "forms.txt"},
                                        {"--help"}}) {
    // Writes to /dev/full fail with "No space left on device". Short output waits in the stream's
    // buffer, so the failure may show only at the flush in finish_output, which all three commands
    // must therefore reach.
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    ToolRun r = run_tool(dta_tool, args, full);
    std::fclose(full);
    // The source gives check nothing to warn of, so its status 1 can come only from the failed
    // write.
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, "tiempora-dta: can't write the output: No space left on device\n");
  }
}

TEST(DataTool, BadArgumentsGiveTheUsage) {
  // In order: no command, compile without OUT, dump without FILE, one argument too many for check,
  // an unknown command, and --help with something after it, which is not taken as help.
  const std::vector<std::string> cases[] = {
      {}, {"compile", "source.txt"}, {"dump"}, {"check", "a", "b"}, {"make", "x"}, {"--help", "x"}};
  for (const auto& args : cases) {
    ToolRun r = run_tool(dta_tool, args);
    // Status 2 sets a wrong call apart from a command that ran and failed with 1. The usage then
    // goes to standard error, and to standard output only when asked for with --help.
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with("usage: tiempora-dta compile SOURCE OUT")) << r.err;
    EXPECT_EQ(r.out, "");
  }
  ToolRun help = run_tool(dta_tool, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: "));
}

}  // namespace
