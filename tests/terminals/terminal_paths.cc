#include "tests/terminals/terminal_paths.h"

#include <cctype>
#include <cstdio>

#include "tests/model/menu_program.h"
#include "tests/model/pager_screens.h"
#include "tests/model/viewer_screens.h"
#include "tests/support/files.h"

namespace {
const std::string PAGER_FILE = "text.txt";

// A pager line and the row that shows it, in code page 437: Spanish letters
// and punctuation (é ó Ñ ¿ ¡ ú), box and block glyphs, tabs.
struct PagerLine {
  std::string file;
  std::string row;
};

// Line `number` of the paths' text file and the row the pager shows for it.
PagerLine pager_line(int number) {
  char label[16];
  std::snprintf(label, sizeof label, "line %02d", number);  // 7 columns: the tabs below go to 9 and 25
  const std::string spanish = std::string(label) + " habl\x82, habl\xa2, ESPA\xa5OLES \xa8qu\x82? \xadt\xa3!";
  const std::string glyphs = "\xc9\xcd\xcb\xcd\xbb \xdb\xdb\xdf\xdc \xb0\xb1\xb2";
  switch (number % 7) {
    case 3:
      return {"\t" + spanish, std::string(8, ' ') + spanish};
    case 5:
      return {label + ("\t" + glyphs + "\t|"), label + (" " + glyphs + "  |")};
    default:
      return {label, label};
  }
}

// The pager's rows for lines first to last, then the More prompt.
Rows pager_page(int first, int last) {
  Rows rows;
  for (int i = first; i <= last; ++i) rows.push_back(pager_line(i).row);
  rows.push_back(MORE_PROMPT);
  return rows;
}
}  // namespace

TerminalPath viewer_path(int rows) {
  std::string data = read_file(TIEMPORA_DTA_PATH);
  auto sized = [rows](const ScreenGrid& grid) { return with_rows(grid, rows, SCREEN_COLOURS); };
  // Q shows "(tú)": an accented letter from the data file.
  ScreenGrid form = form_screen('Q', record_texts(data, record_of_key('Q')));
  ScreenGrid menu_again = menu_over(form);
  ScreenGrid left = menu_again;
  blank_panel_rows(left, 69, 5);
  TerminalPath path{"./tiempora", {}, {}, PLAIN_ARGS};
  path.options.program = TIEMPORA_PATH;
  path.options.files = {{"tiempora.dta", data}};
  path.steps = {{"", sized(intro_1_screen())},  {"\r", sized(intro_2_screen())}, {"\r", sized(menu_screen())},
                {"q", sized(form)},              {"\r", sized(menu_again)},       {"\x1b", sized(left)}};
  return path;
}

TerminalPath pager_path(int rows) {
  int page = rows - 1;
  std::string text;
  for (int i = 1; i <= 2 * page + 3; ++i) text += pager_line(i).file + "\r\n";
  TerminalPath path{"./pager " + PAGER_FILE, {}, {}, SECTION_ARGS};
  path.options.program = PAGER_PATH;
  path.options.args = {PAGER_FILE};
  path.options.files = {{PAGER_FILE, text}};
  // Escape at the More prompt leaves the second page on the screen.
  path.steps = {{"", pager_screen(rows, pager_page(1, page))},
                {" ", pager_screen(rows, pager_page(page + 1, 2 * page))},
                {"\x1b", pager_screen(rows, pager_page(page + 1, 2 * page))}};
  return path;
}

TerminalPath menu_path(int rows) {
  auto sized = [rows](const ScreenGrid& grid) { return with_rows(grid, rows, SCREEN_COLOURS); };
  TerminalPath path{"ardel.exe", {}, {}, {}};
  path.options.program = ARDEL_PATH;
  path.options.with_menu_program = false;
  path.steps = {{"", sized(package_menu_screen())},
                {"1", sized(intro_1_screen())},
                {"\r\x1b", sized(package_menu_screen())},
                {"2", pager_pages(read_file(SAMPLE_TEXT_PATH), rows)[0]},
                {"\x1b", sized(package_menu_screen())},
                {"q", cleared_terminal(rows)}};
  return path;
}

TerminalPath terminal_path(const std::string& which, int rows) {
  if (which == "viewer") return viewer_path(rows);
  return which == "pager" ? pager_path(rows) : menu_path(rows);
}

std::vector<std::string> shell_lines(const std::string& command) {
  return {"~/verbos$ ls", "ardel.exe  text.txt  tiempora.dta", "~/verbos$ " + command};
}

std::string shell_screen_before(const std::string& command) {
  std::string text;
  for (const std::string& line : shell_lines(command)) text += line + "\n";
  return text;
}

std::string tab_stops_every(int columns) {
  std::string bytes = "\x1b[3g";
  for (int column = 1 + columns; column <= 80; column += columns) bytes += "\x1b[" + std::to_string(column) + "G\x1bH";
  return bytes + "\r";
}

std::string case_name_of(std::string text) {
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return text;
}

bool without_colours(const std::string& term) { return term == "vt100" || term == "vt220"; }

ScreenGrid as_shown_on(const std::string& term, const ScreenGrid& screen) {
  return without_colours(term) ? monochrome(screen) : screen;
}
