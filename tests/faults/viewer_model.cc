/*
 * Works out the texts of a form screen from a table of layouts and the raw bytes of the data file.
 * A letter picks a layout, whose compact line string is split into rows and contents. Each content
 * then becomes bytes of the layout's record or an indented OR. form_texts builds the list and
 * draw_form puts it on a grid in that same order.
 */
#include "tests/faults/viewer_model.h"

#include <cstdlib>
#include <sstream>

namespace {
constexpr size_t FIELD_BYTES = 72;
// 432 bytes, so record 2 starts at byte 864.
constexpr size_t RECORD_BYTES = 6 * FIELD_BYTES;

// Lines as "row:content": a field (1a to 3b), two joined (1a+1b), or "ORn",
// n blanks and then OR.
struct Layout {
  // Every letter in this string selects the same layout.
  const char* letters;
  int record;
  int title_column;
  const char* title;
  int text_column;
  const char* lines;
};

// `record` is stored because it can't be counted from the letter: G and H share record 6, so I,
// the ninth letter, has record 7.
const Layout LAYOUTS[] = {
    {"A", 0, 20, "The PRESENT INDICATIVE is of the form:", 16, "8:1a 9:1b 11:OR22 13:2a 14:2b 16:OR22 18:3a 19:3b"},
    {"B", 1, 20, "The IMPERFECT INDICATIVE is of the form:", 12, "8:1a 9:1b 11:OR25 13:2a 14:2b 16:OR25 18:3a 19:3b"},
    {"C", 2, 18, "The PRETERIT or PAST DEFINITE is of the form:", 18, "9:1a 10:1b 12:OR20 14:2a 15:2b"},
    {"D", 3, 24, "The FUTURE tense is of the form:", 13, "11:1a 12:1b"},
    {"E", 4, 20, "The CONDITIONAL tense is of the form:", 13, "12:1a 13:1b"},
    {"F", 5, 19, "The PRESENT SUBJUNCTIVE is of the form:", 12, "12:1a 13:1b"},
    {"GH", 6, 17, "The IMPERFECT or PAST SUBJUNCTIVE is of the form:", 7, "12:1a+1b 13:2a+2b"},
    {"I", 7, 10, "The PRESENT PERFECT INDICATIVE or PAST INDEFINITE is of form:", 10, "12:1a 13:1b"},
    {"J", 8, 14, "The PLUPERFECT INDICATIVE or PAST PERFECT is of form:", 16, "12:1a 13:1b"},
    {"K", 9, 16, "The PAST ANTERIOR or PRETERIT PERFECT is of form:", 16, "12:1a 13:1b"},
    {"L", 10, 14, "The FUTURE PERFECT or FUTURE ANTERIOR is of the form:", 6, "12:1a+1b 13:2a+2b"},
    {"M", 11, 18, "The CONDITIONAL PERFECT tense is of the form:", 28, "9:1a 10:1b 11:2a 13:2b 14:3a 15:3b"},
    {"N", 12, 14, "The PRESENT PERFECT or PAST SUBJUNCTIVE is of the form:", 26, "9:1a 10:1b 11:2a 13:2b 14:3a 15:3b"},
    {"OP", 13, 13, "The PLUPERFECT or PAST PERFECT SUBJUNCTIVE is of form:", 26, "9:1a 10:1b 11:2a 13:2b 14:3a 15:3b"},
    {"Q", 14, 17, "The IMPERATIVE or COMMAND tense is of the form:", 23, "12:1a 13:1b"},
};

const Layout& layout_of(char letter) {
  for (const Layout& layout : LAYOUTS)
    if (std::string(layout.letters).find(letter) != std::string::npos) return layout;
  // A letter in no layout ends the test program, as there is no form to return.
  std::abort();
}

// Field "1a" to "3b" of `record`: its bytes up to the NUL, at most 72.
std::string field(const std::string& dta, int record, const std::string& name) {
  // "2b" gives 1 * 2 + 1 = 3, so in record 1 the field starts at 432 + 3 * 72 = 648 and ends by
  // byte 719.
  size_t index = static_cast<size_t>(name[0] - '1') * 2 + static_cast<size_t>(name[1] - 'a');
  size_t start = static_cast<size_t>(record) * RECORD_BYTES + index * FIELD_BYTES;
  std::string text;
  // A file cut short gives what is left of the field, or an empty text when the field starts past
  // its end.
  for (size_t i = start; i < start + FIELD_BYTES && i < dta.size() && dta[i] != '\0'; ++i) text += dta[i];
  return text;
}

std::string line_text(const std::string& dta, int record, const std::string& content) {
  // Tested before the fields, since field() would take the letters O and R for digits. "OR22" is
  // 22 blanks and OR, so from column 16 the word lands on column 38.
  if (content.rfind("OR", 0) == 0) return std::string(static_cast<size_t>(std::atoi(content.c_str() + 2)), ' ') + "OR";
  size_t plus = content.find('+');
  if (plus == std::string::npos) return field(dta, record, content);
  // The second field follows the first one's last byte before its NUL, with nothing put between
  // them.
  return field(dta, record, content.substr(0, plus)) + field(dta, record, content.substr(plus + 1));
}
}  // namespace

std::vector<FormText> form_texts(char letter, const std::string& dta) {
  const Layout& layout = layout_of(letter);
  std::vector<FormText> texts = {{layout.title_column, 6, layout.title}};
  std::istringstream lines(layout.lines);
  // Blanks separate the entries, so a content can't hold any itself; hence the count in "ORn".
  for (std::string line; lines >> line;) {
    size_t colon = line.find(':');
    int row = std::atoi(line.substr(0, colon).c_str());
    texts.push_back({layout.text_column, row, line_text(dta, layout.record, line.substr(colon + 1))});
  }
  texts.push_back({28, 21, "Press ENTER to continue."});
  return texts;
}

void draw_form(ScreenGrid& grid, char letter, const std::string& dta) {
  for (const FormText& text : form_texts(letter, dta)) put_cp437(grid, text.column, text.row, text.bytes, BLACK_ON_GREY);
}

void blank_panel(ScreenGrid& grid, int c1, int r1, int c2, int r2) { fill_rect(grid, c1, r1, c2, r2, U' ', BLACK_ON_GREY); }
