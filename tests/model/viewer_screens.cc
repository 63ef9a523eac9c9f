/*
 * Builds the screens the viewer should show, from pictures and a table. The introduction and menu
 * pictures become grids through picture(), which takes the glyphs from the strings and the colours
 * from each cell's position. A form screen starts from a menu key: screen_of_key finds its table
 * entry, form_texts turns the entry and a record's fields into positioned texts, and form_screen
 * blanks the panel and writes them in order. The remaining functions pack records into the data
 * file's layout, read them back from arbitrary bytes, and make a fixture that fills the fields.
 */
#include "tests/model/viewer_screens.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace {
// Pictures of whole screens, 80 glyphs a row.
const char* const INTRO_1[] = {
    "                                                                                ",
    "   ╔══════════════════════════════════════════════════════════════════════╗     ",
    "   ║                          SELECT VERB TENSES                          ║██   ",
    "   ╠══════════════════════════════════════════════════════════════════════╣██   ",
    "   ║                                                                      ║██   ",
    "   ║                                                                      ║██   ",
    "   ║            There are fifteen tenses of verbs in Spanish.             ║██   ",
    "   ║           Seven simple tenses and seven compound tenses,             ║██   ",
    "   ║           plus the Command or Imperative Mood.  The first            ║██   ",
    "   ║           seven or Simple Tenses are as follows:                     ║██   ",
    "   ║                                                                      ║██   ",
    "   ║                          PRESENT INDICATIVE                          ║██   ",
    "   ║                         IMPERFECT INDICATIVE                         ║██   ",
    "   ║                       PRETERIT or PAST DEFINITE                      ║██   ",
    "   ║                                FUTURE                                ║██   ",
    "   ║                             CONDITIONAL                              ║██   ",
    "   ║                         PRESENT SUBJUNCTIVE                          ║██   ",
    "   ║                    IMPERFECT SUBJUNCTIVE form #1                     ║██   ",
    "   ║                    IMPERFECT SUBJUNCTIVE form #2                     ║██   ",
    "   ║                                                                      ║██   ",
    "   ║                       Press ENTER to continue.                       ║██   ",
    "   ║                                                                      ║██   ",
    "   ╚══════════════════════════════════════════════════════════════════════╝██   ",
    "     ████████████████████████████████████████████████████████████████████████   ",
    "                                                                                ",
};

const char* const INTRO_2[] = {
    "                                                                                ",
    "   ╔══════════════════════════════════════════════════════════════════════╗     ",
    "   ║                          SELECT VERB TENSES                          ║██   ",
    "   ╠══════════════════════════════════════════════════════════════════════╣██   ",
    "   ║                                                                      ║██   ",
    "   ║                  The last eight tenses are as follows;               ║██   ",
    "   ║                                                                      ║██   ",
    "   ║             PRESENT PERFECT INDICATIVE or PAST INDEFINITE            ║██   ",
    "   ║                 PLUPERFECT or PAST PERFECT INDICATIVE                ║██   ",
    "   ║                   PAST ANTERIOR or PRETERIT PERFECT                  ║██   ",
    "   ║                   FUTURE PERFECT or FUTURE ANTERIOR                  ║██   ",
    "   ║                          CONDITIONAL PERFECT                         ║██   ",
    "   ║                  PRESENT PERFECT or PAST SUBJUNCTIVE                 ║██   ",
    "   ║             PLUPERFECT or PAST PERFECT SUBJUNCTIVE form #1           ║██   ",
    "   ║             PLUPERFECT or PAST PERFECT SUBJUNCTIVE form #2           ║██   ",
    "   ║                       IMPERATIVE or COMMAND MOOD                     ║██   ",
    "   ║                                                                      ║██   ",
    "   ║                     Press ESCAPE to return to MENU                   ║██   ",
    "   ║                       or press ENTER to continue.                    ║██   ",
    "   ║                                                                      ║██   ",
    "   ║                                                                      ║██   ",
    "   ║                                                                      ║██   ",
    "   ╚══════════════════════════════════════════════════════════════════════╝██   ",
    "     ████████████████████████████████████████████████████████████████████████   ",
    "                                                                                ",
};

const char* const MENU[] = {
    "                                                                                ",
    "   ╔══════════════════════════════════════════════════════════════════════╗     ",
    "   ║                          SELECT VERB TENSES                          ║██   ",
    "   ╠══════════════════════════════════════════════════════════════════════╣██   ",
    "   ║                  To see the ENGLISH equivalents of                   ║██   ",
    "   ║                        the following tenses                          ║██   ",
    "   ║                                                                      ║██   ",
    "   ║   A.  PRESENT INDICATIVE            K.  PAST ANTERIOR                ║██   ",
    "   ║   B.  IMPERFECT INDICATIVE              (PRETERIT PERFECT)           ║██   ",
    "   ║   C.  PRETERIT or PAST INDEFINITE   L.  FUTURE PERFECT               ║██   ",
    "   ║   D.  FUTURE                            (FUTURE ANTERIOR)            ║██   ",
    "   ║   E.  CONDITIONAL                   M.  CONDITIONAL PERFECT          ║██   ",
    "   ║   F.  PRESENT SUBJUNCTIVE           N.  PRESENT PERFECT              ║██   ",
    "   ║   G.  IMPERFECT SUBJUNCTIVE #1          (PAST SUBJUNCTIVE)           ║██   ",
    "   ║   H.  IMPERFECT SUBJUNCTIVE #2      O.  PLUPERFECT #1                ║██   ",
    "   ║   I.  PRESENT PERFECT INDICATIVE        (PAST PERFECT SUBJUNCTIVE)   ║██   ",
    "   ║       (PAST INDEFINITE)             P.  PLUPERFECT #2                ║██   ",
    "   ║   J.  PLUPERFECT                        (PAST PERFECT SUBJUNCTIVE)   ║██   ",
    "   ║       (PAST PERFECT INDICATIVE)     Q.  IMPERATIVE or COMMAND        ║██   ",
    "   ║                                                                      ║██   ",
    "   ║                   Type your selection to see form                    ║██   ",
    "   ║                  or press ESCAPE to return to MENU                   ║██   ",
    "   ╚══════════════════════════════════════════════════════════════════════╝██   ",
    "     ████████████████████████████████████████████████████████████████████████   ",
    "                                                                                ",
};

// The form screens as the user sees them: the keys, the record shown, the
// title (its pieces together) at its column of row 6, and the lines at the
// text column: "row:1a" a field, "row:1a+1b" two fields run together,
// "row:OR/n" n blanks and "OR".
struct FormScreen {
  // Each character is a key that shows this screen, so "GH" gives G and H the same screen and
  // record.
  const char* keys;
  // Counted from 0, as record_texts expects it.
  int record;
  int title_column;
  const char* title;
  int text_column;
  // Entries are separated by blanks and form_texts splits them at whitespace, so an entry cannot
  // contain a blank; that is why the indent before OR is written as a number.
  const char* lines;
};

// One field to a row in three pairs, with rows 12 and 15 left empty between them; the screens for
// M, N and O/P share it.
constexpr const char* SIX_LINES = "9:1a 10:1b 11:2a 13:2b 14:3a 15:3b";
// The 15 entries stand in record order, 0 to 14, and their keys together cover A to Q once each. A
// key missing here makes screen_of_key throw.
const FormScreen FORM_SCREENS[] = {
    {"A", 0, 20, "The PRESENT INDICATIVE is of the form:", 16,
     "8:1a 9:1b 11:OR/22 13:2a 14:2b 16:OR/22 18:3a 19:3b"},
    {"B", 1, 20, "The IMPERFECT INDICATIVE is of the form:", 12,
     "8:1a 9:1b 11:OR/25 13:2a 14:2b 16:OR/25 18:3a 19:3b"},
    {"C", 2, 18, "The PRETERIT or PAST DEFINITE is of the form:", 18, "9:1a 10:1b 12:OR/20 14:2a 15:2b"},
    {"D", 3, 24, "The FUTURE tense is of the form:", 13, "11:1a 12:1b"},
    {"E", 4, 20, "The CONDITIONAL tense is of the form:", 13, "12:1a 13:1b"},
    {"F", 5, 19, "The PRESENT SUBJUNCTIVE is of the form:", 12, "12:1a 13:1b"},
    {"GH", 6, 17, "The IMPERFECT or PAST SUBJUNCTIVE is of the form:", 7, "12:1a+1b 13:2a+2b"},
    {"I", 7, 10, "The PRESENT PERFECT INDICATIVE or PAST INDEFINITE is of form:", 10, "12:1a 13:1b"},
    {"J", 8, 14, "The PLUPERFECT INDICATIVE or PAST PERFECT is of form:", 16, "12:1a 13:1b"},
    {"K", 9, 16, "The PAST ANTERIOR or PRETERIT PERFECT is of form:", 16, "12:1a 13:1b"},
    {"L", 10, 14, "The FUTURE PERFECT or FUTURE ANTERIOR is of the form:", 6, "12:1a+1b 13:2a+2b"},
    {"M", 11, 18, "The CONDITIONAL PERFECT tense is of the form:", 28, SIX_LINES},
    {"N", 12, 14, "The PRESENT PERFECT or PAST SUBJUNCTIVE is of the form:", 26, SIX_LINES},
    {"OP", 13, 13, "The PLUPERFECT or PAST PERFECT SUBJUNCTIVE is of form:", 26, SIX_LINES},
    {"Q", 14, 17, "The IMPERATIVE or COMMAND tense is of the form:", 23, "12:1a 13:1b"},
};

// The form screen a menu key shows.
const FormScreen& screen_of_key(char key) {
  // The match is exact, so a lower-case letter finds nothing and ends in the exception below.
  for (const FormScreen& s : FORM_SCREENS)
    if (std::string(s.keys).find(key) != std::string::npos) return s;
  throw std::invalid_argument(std::string("no form screen for ") + key);
}

// The panel and the blue around it, by where a cell is.
uint8_t colours_at(int column, int row) {
  // The frame covers columns 4 to 75 and rows 2 to 23. Its shadow is shifted two columns right and
  // one row down, which gives columns 76 and 77 from row 3 on, and row 24 from column 6 to 77.
  bool frame = column >= 4 && column <= 75 && row >= 2 && row <= 23;
  bool side_shadow = (column == 76 || column == 77) && row >= 3 && row <= 23;
  bool bottom_shadow = row == 24 && column >= 6 && column <= 77;
  bool title = row == 3 && column >= 31 && column <= 48;
  // The title's 18 cells lie inside the frame, so they have to be tested before it or they would
  // get the panel's colours.
  if (title) return TITLE_COLOURS;
  return frame || side_shadow || bottom_shadow ? PANEL_COLOURS : SCREEN_COLOURS;
}

// How many characters the UTF-8 text holds.
size_t glyph_count(const std::string& utf8) {
  size_t n = 0;
  // UTF-8 continuation bytes have the top bits 10 and are skipped. A box-drawing glyph such as ║
  // takes three bytes, of which only the first is counted.
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// A screen from its picture: 25 rows of 80 glyphs, coloured by where each cell is.
ScreenGrid picture(const char* const (&rows)[25]) {
  // The parameter is a reference to an array of exactly 25 rows, so a picture with more or fewer
  // entries does not compile; the width can only be checked at run time.
  ScreenGrid grid = blank_grid(25, SCREEN_COLOURS);
  for (int row = 1; row <= 25; ++row) {
    if (glyph_count(rows[row - 1]) != 80) throw std::logic_error("a picture row is not 80 glyphs wide");
    put_utf8(grid, 1, row, rows[row - 1], SCREEN_COLOURS);
    // The attribute that put_utf8 was given is only provisional: each cell of the row gets its
    // final colours here, once its glyph is in place.
    for (int column = 1; column <= 80; ++column) grid.at(column, row).attribute = colours_at(column, row);
  }
  return grid;
}

// "1a" is field 0, "3b" field 5.
size_t field_index(const std::string& name) {
  // "2b" gives 1 * 2 + 1 = 3. The name is not checked, so it must be a digit from 1 to 3 followed
  // by a or b.
  return static_cast<size_t>(name[0] - '1') * 2 + static_cast<size_t>(name[1] - 'a');
}

// `texts` may hold fewer than six fields; the rest are empty.
std::string field_text(const RecordTexts& texts, const std::string& name) {
  size_t i = field_index(name);
  return i < texts.size() ? texts[i] : "";
}

// `text` made `length` long with the digits 0 to 9 over and over.
std::string digits_to(std::string text, size_t length) {
  // "ab" made 5 long becomes "ab012". A text that already has the length or more comes back
  // unchanged.
  for (int d = 0; text.size() < length; d = (d + 1) % 10) text += static_cast<char>('0' + d);
  return text;
}
}  // namespace

ScreenGrid intro_1_screen() { return picture(INTRO_1); }
ScreenGrid intro_2_screen() { return picture(INTRO_2); }
ScreenGrid menu_screen() { return picture(MENU); }

CellPlace menu_letter_cell(char key) { return label_cell(menu_screen(), static_cast<char32_t>(key)); }

ScreenGrid empty_panel_screen() {
  ScreenGrid grid = intro_1_screen();
  // This is the inside of the frame: its side lines stand in columns 4 and 75, the rule under the
  // title is row 4 and the bottom line row 23, so all of them survive.
  fill_rect(grid, 5, 5, 74, 22, U' ', PANEL_COLOURS);
  return grid;
}

void blank_panel_rows(ScreenGrid& grid, int count, int first_row) {
  // The last column is 6 + count - 1, so a count of 69 reaches column 74, the last one inside the
  // frame. Column 5 is never blanked and keeps what it held.
  fill_rect(grid, 6, first_row, 6 + count - 1, 22, U' ', PANEL_COLOURS);
}

ScreenGrid menu_over(ScreenGrid before) {
  // The menu's texts all lie in columns 6 to 74 of rows 5 to 22, which its
  // redrawing blanks first.
  ScreenGrid menu = menu_screen();
  // Cells outside this rectangle stay as they were in `before`. A message that
  // with_invalid_key_message put on row 24 is therefore still there after the menu is redrawn.
  for (int row = 5; row <= 22; ++row)
    for (int column = 6; column <= 74; ++column) before.at(column, row) = menu.at(column, row);
  return before;
}

ScreenGrid with_invalid_key_message(ScreenGrid grid) {
  // The 33 characters take columns 23 to 55 of the bottom shadow's row and replace its blocks
  // there.
  put_utf8(grid, 23, 24, "Enter a letter from A to Q please", PANEL_COLOURS);
  return grid;
}

std::vector<FormText> form_texts(char key, const RecordTexts& texts) {
  const FormScreen& s = screen_of_key(key);
  // The title comes first and the prompt last; form_screen writes the texts in this order, so
  // where two overlap the later one wins.
  std::vector<FormText> out = {{s.title_column, 6, s.title}};
  std::istringstream lines(s.lines);
  for (std::string line; lines >> line;) {
    // stoi stops at the colon, so "12:1a+1b" gives row 12, and what follows the colon is left for
    // `what`.
    int row = std::stoi(line);
    std::string what = line.substr(line.find(':') + 1);
    std::string text;
    // The OR case must come before the length test, because "OR/22" has five characters just like
    // "1a+1b". For key A it yields 22 blanks and OR from column 16, which puts OR in columns 38
    // and 39; the blanks are part of the text and are written too.
    if (what.starts_with("OR/"))
      text = std::string(std::stoul(what.substr(3)), ' ') + "OR";
    else if (what.size() == 5)
      text = field_text(texts, what.substr(0, 2)) + field_text(texts, what.substr(3, 2));
    else
      text = field_text(texts, what);
    // An empty field still adds an entry, with no bytes, so the number of texts for a key does not
    // depend on the record.
    out.push_back({s.text_column, row, text});
  }
  out.push_back({28, 21, "Press ENTER to continue."});
  return out;
}

ScreenGrid form_screen(char key, const RecordTexts& texts, ScreenGrid grid) {
  // 69 cells from column 6 clear columns 6 to 74 of rows 5 to 22. This has to come before the
  // texts, which would otherwise be wiped.
  blank_panel_rows(grid, 69, 5);
  // The order matters when fields are long. For L, two full fields of 71 characters start at
  // column 6 of row 12, fill its 75 cells and run on to column 67 of row 13; the row 13 text then
  // overwrites that from column 6, leaving the overflow visible in columns 1 to 5.
  for (const FormText& text : form_texts(key, texts)) put_cp437(grid, text.column, text.row, text.bytes, PANEL_COLOURS);
  return grid;
}

// Without a screen to draw over, the form is drawn over a freshly built menu.
ScreenGrid form_screen(char key, const RecordTexts& texts) { return form_screen(key, texts, menu_screen()); }

int record_of_key(char key) { return screen_of_key(key).record; }

const std::string& form_keys() {
  // Static, so the returned reference stays valid after the call.
  static const std::string keys = "ABCDEFGHIJKLMNOPQ";
  return keys;
}

std::string data_file(const std::vector<RecordTexts>& records) {
  std::string bytes;
  // A record takes 6 * 72 = 432 bytes whatever it holds, so 15 records make 6480 bytes. Texts
  // beyond the sixth are left out.
  for (const RecordTexts& record : records)
    for (size_t i = 0; i < 6; ++i) {
      std::string field = i < record.size() ? record[i] : "";
      // resize pads a short text with NULs but also cuts a long one. A text of 72 bytes or more
      // fills the field and leaves no NUL in it, a case record_texts accepts.
      field.resize(72, '\0');
      bytes += field;
    }
  return bytes;
}

RecordTexts record_texts(const std::string& data, int record) {
  RecordTexts texts;
  for (size_t field = 0; field < 6; ++field) {
    // Record 7, field 3 starts at 7 * 432 + 3 * 72 = 3240. Clamping to the data's size keeps
    // substr from throwing when the data ends earlier; the field then comes out empty, or short if
    // the data ends inside it.
    size_t start = std::min(data.size(), static_cast<size_t>(record) * 432 + field * 72);
    std::string bytes = data.substr(start, 72);
    // With no NUL in the field, find returns npos and substr keeps all the bytes.
    texts.push_back(bytes.substr(0, bytes.find('\0')));
  }
  return texts;
}

std::vector<RecordTexts> full_fixture() {
  // In file order, so that the label written into a field matches the name field_index resolves to
  // that position.
  const char* names[] = {"1a", "1b", "2a", "2b", "3a", "3b"};
  std::vector<RecordTexts> records(15);
  for (size_t r = 0; r < 15; ++r)
    for (const char* name : names) {
      char label[16];
      std::snprintf(label, sizeof label, "R%02zu form%s ", r, name);
      // The label "R07 form2b " has 11 characters, 59 digits bring it to 70, and the "!" makes 71,
      // which leaves one byte of the 72 for the NUL. The "!" shows whether a text arrived whole,
      // and the running digits show where one was cut or shifted.
      records[r].push_back(digits_to(label, 70) + "!");
    }
  return records;
}

