// web-screens TIEMPORA_DTA FONT_PSF SAMPLE_TEXT: prints, as JSON, the walks
// the browser tests take through the programs' pages: the keys to press and each
// screen that must follow, built by the same expected screens as the
// terminal tests, with what the pixel checks need (code page 437 and the
// font's glyphs).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/web/psf_font.h"
#include "handoff/handoff.h"
#include "tests/model/menu_program.h"
#include "tests/model/pager_screens.h"
#include "tiempora/test_support.h"

namespace {
// As puppeteer names them ("Enter", "a", "Control+c"), or a tap: on the
// screen's cell at a column and row ("tap:10,8"), or on the on-screen key
// of that accessible name ("button:Escape"); or the window made another
// size in CSS pixels ("resize:640,640").
using Keys = std::vector<std::string>;

constexpr uint8_t MESSAGE_COLOURS = dos_attribute(7, 0);

struct Step {
  Keys keys;
  ScreenGrid screen;
  bool pixels = false;  // also compare the canvas with the font's glyphs
};

// How a walk ends after its last keys: a hand-off to the page at this
// address, which then shows `then_screen` when there is one, or the program
// stopping on the page.
struct Walk {
  std::string name;
  std::string page;
  int rows = 25;
  std::vector<std::pair<std::string, std::optional<std::string>>> files;  // none: not found
  std::vector<Step> steps;
  Keys last_keys;
  std::string hand_off;  // empty: no hand-off, the program stops
  std::optional<ScreenGrid> then_screen;
  ScreenGrid last_screen;
  int bells = 0;
  bool menu_page = true;
  bool type_ahead = false;  // the first keys typed as soon as the page's script has run
  bool touch = false;       // on a phone held sideways (844 x 390, device scale 3), by touch
  bool offline = false;     // with the server stopped, after one visit
};

Walk make_walk(std::string name, std::string page) {
  Walk walk;
  walk.name = std::move(name);
  walk.page = std::move(page);
  return walk;
}

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    unsigned char b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') out += '\\';
    if (c < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

template <typename List, typename Each>
std::string list(const List& items, Each each) {
  std::string out = "[";
  for (const auto& item : items) out += (out.size() > 1 ? "," : "") + each(item);
  return out + "]";
}

std::string number(long n) { return std::to_string(n); }

std::string screen_json(const ScreenGrid& grid) {
  return "{\"rows\":" + number(grid.rows) +
         ",\"glyphs\":" + list(grid.cells, [](const GridCell& c) { return number(c.glyph); }) +
         ",\"attributes\":" + list(grid.cells, [](const GridCell& c) { return number(c.attribute); }) + "}";
}

std::string walk_json(const Walk& w) {
  std::string files = "{";
  for (const auto& [name, bytes] : w.files)
    files += (files.size() > 1 ? "," : "") + quoted(name) + ":" + (bytes ? quoted(hex(*bytes)) : "null");
  files += "}";
  auto keys = [](const Keys& k) { return list(k, quoted); };
  return "{\"name\":" + quoted(w.name) + ",\"page\":" + quoted(w.page) + ",\"rows\":" + number(w.rows) +
         ",\"files\":" + files + ",\"menu_page\":" + (w.menu_page ? "true" : "false") +
         ",\"type_ahead\":" + (w.type_ahead ? "true" : "false") + ",\"touch\":" + (w.touch ? "true" : "false") +
         ",\"offline\":" + (w.offline ? "true" : "false") + ",\"steps\":" +
         list(w.steps,
              [&](const Step& s) {
                return "{\"keys\":" + keys(s.keys) + ",\"pixels\":" + (s.pixels ? "true" : "false") +
                       ",\"screen\":" + screen_json(s.screen) + "}";
              }) +
         ",\"last_keys\":" + keys(w.last_keys) + ",\"hand_off\":" + quoted(w.hand_off) +
         ",\"then_screen\":" + (w.then_screen ? screen_json(*w.then_screen) : "null") +
         ",\"last_screen\":" + screen_json(w.last_screen) + ",\"bells\":" + number(w.bells) + "}";
}

// The reason a failed hand-off leaves on the last row.
ScreenGrid with_failure(ScreenGrid grid, const char* program) {
  char message[160];
  describe_failed_hand_off(message, sizeof message, program, ENOENT);
  fill_rect(grid, 1, grid.rows, SCREEN_COLS, grid.rows, U' ', MESSAGE_COLOURS);
  put_cp437(grid, 1, grid.rows, message, MESSAGE_COLOURS);
  return grid;
}

// Escape at a later menu blanks the panel before the hand-off.
ScreenGrid left_from_a_later_menu(ScreenGrid menu) {
  blank_panel_rows(menu, 69, 5);
  return menu;
}

const std::string ARGS_PLAIN = "/ardel.html?args=ardel.exe", ARGS_SECTION = "/ardel.html?args=ardel.exe,two";

std::vector<Walk> viewer_walks(const std::string& data) {
  std::vector<Walk> walks;
  // Every screen: the introduction, each form screen and the menu after it,
  // an invalid key (Ctrl-C is one here), then Escape from a later menu.
  Walk every = make_walk("viewer: every screen", "tiempora.html");
  every.steps = {{{}, intro_1_screen(), true}, {{"Enter"}, intro_2_screen()}, {{"Enter"}, menu_screen(), true}};
  ScreenGrid current = menu_screen();
  for (char key : form_keys()) {
    std::string typed(1, key == 'C' ? key : static_cast<char>(key - 'A' + 'a'));
    ScreenGrid form = form_screen(key, record_texts(data, record_of_key(key)), current);
    current = menu_over(form);
    every.steps.push_back({{typed == "C" ? "Shift+C" : typed}, form, key == 'A'});
    every.steps.push_back({{"Enter"}, current});
  }
  put_utf8(current, 23, 24, "Enter a letter from A to Q please", PANEL_COLOURS);
  every.steps.push_back({{"Control+c"}, current});
  every.last_keys = {"Escape"};
  every.hand_off = ARGS_PLAIN;
  every.last_screen = left_from_a_later_menu(current);
  every.bells = 1;
  walks.push_back(every);

  Walk arrow = make_walk("viewer: an arrow key on screen 2 goes on, and its scan code selects H", "tiempora.html");
  arrow.steps = {{{"Enter"}, intro_2_screen()}, {{"ArrowUp"}, form_screen('H', record_texts(data, 6))}};
  arrow.type_ahead = true;
  arrow.last_keys = {"Enter", "Escape"};
  arrow.hand_off = ARGS_PLAIN;
  arrow.last_screen = left_from_a_later_menu(menu_over(arrow.steps.back().screen));
  walks.push_back(arrow);

  for (auto [what, keys] : {std::pair<const char*, Keys>{"on screen 2", {"Enter"}}, {"at the first menu", {"Enter", "Enter"}}}) {
    Walk escape = make_walk(std::string("viewer: Escape ") + what + " hands off with the section vector", "tiempora.html");
    escape.steps = {{keys, keys.size() == 1 ? intro_2_screen() : menu_screen()}};
    escape.last_keys = {"Escape"};
    escape.hand_off = ARGS_SECTION;
    escape.then_screen = package_menu_screen();
    escape.last_screen = escape.steps.back().screen;
    walks.push_back(escape);
  }

  Walk missing = make_walk("viewer: without tiempora.dta the forms are empty and row 1 says why", "tiempora.html");
  missing.files = {{"/tiempora.dta", std::nullopt}};
  ScreenGrid warned = menu_screen();
  put_utf8(warned, 27, 1, "Can't find file tiempora.dta", WARNING_COLOURS);
  missing.steps = {{{"Enter", "Enter", "a"}, form_screen('A', {}, warned)}};
  missing.last_keys = {"Enter", "Escape"};
  missing.hand_off = ARGS_PLAIN;
  missing.last_screen = left_from_a_later_menu(menu_over(missing.steps.back().screen));
  walks.push_back(missing);

  // Without the menu page both tries fail, as without ardel.exe: the
  // program stops, its reason on the last row.
  Walk no_menu = make_walk("viewer: without the menu page it stops and says why", "tiempora.html");
  no_menu.menu_page = false;
  no_menu.steps = {{{"Enter"}, intro_2_screen()}};
  no_menu.last_keys = {"Escape"};
  run_viewer("\r\x1b", Exec::fails);
  no_menu.last_screen = with_failure(current_grid(), "tiempora");
  walks.push_back(no_menu);
  return walks;
}

// Every byte 1 to 255 but newline and 26 (which ends the file) shown on
// rows of sixteen; tab shows as the blanks to column 9.
void every_byte(std::string* contents, Rows* rows) {
  for (int high = 0; high < 16; ++high) {
    std::string line, shown;
    for (int b = high * 16; b < high * 16 + 16; ++b) {
      if (b == 0 || b == '\n' || b == 26) continue;
      line += static_cast<char>(b);
      shown += b == '\t' ? std::string(8 - shown.size() % 8, ' ') : std::string(1, static_cast<char>(b));
    }
    *contents += line + "\r\n";
    rows->push_back(shown);
  }
  rows->push_back(END_PROMPT);
}

// A walk through one file: the keys before each page and the page's rows,
// then the keys that end it, and how it ends.
enum class PagerEnd { cleared_and_hands_off, hands_off, stops, stops_with_reason };
struct PagerCase {
  const char* name;
  std::string contents;
  int rows;
  std::vector<std::pair<Keys, Rows>> pages;
  Keys last_keys;
  PagerEnd end;
  bool pixels;  // for the first page
};

std::vector<Walk> pager_walks() {
  std::string bytes;
  Rows byte_rows;
  every_byte(&bytes, &byte_rows);
  const std::string sixty = numbered_lines(1, 60);
  const Rows page_1 = numbered_page(1, 24, MORE_PROMPT), page_2 = numbered_page(25, 48, MORE_PROMPT);
  const PagerCase cases[] = {
      {"a page a key, Escape leaves the page", sixty, 25, {{{}, page_1}, {{"Enter"}, page_2}}, {"Escape"},
       PagerEnd::hands_off, true},
      {"a key without a character code is one key; End clears the screen", sixty, 25,
       {{{}, page_1}, {{"ArrowDown"}, page_2}, {{"F1"}, numbered_page(49, 60, END_PROMPT)}}, {"ArrowUp"},
       PagerEnd::cleared_and_hands_off, false},
      {"exactly one page, then a blank page to end", numbered_lines(1, 24), 25, {{{}, page_1}, {{" "}, {END_PROMPT}}},
       {"x"}, PagerEnd::cleared_and_hands_off, false},
      {"a taller window has more rows", numbered_lines(1, 50), 40,
       {{{}, numbered_page(1, 39, MORE_PROMPT)}, {{"Enter"}, numbered_page(40, 50, END_PROMPT)}}, {"Enter"},
       PagerEnd::cleared_and_hands_off, false},
      {"every byte shows as its glyph", bytes, 25, {{{}, byte_rows}}, {"Enter"}, PagerEnd::cleared_and_hands_off, true},
      {"Ctrl-C ends it at once, with no hand-off", sixty, 25, {{{}, page_1}}, {"Control+c"}, PagerEnd::stops, false},
      {"without the menu page it stops and says why", sixty, 25, {{{}, page_1}}, {"Escape"},
       PagerEnd::stops_with_reason, false},
  };
  std::vector<Walk> walks;
  for (const PagerCase& c : cases) {
    Walk walk = make_walk(std::string("pager: ") + c.name, "pager.html?file=text.txt");
    walk.rows = c.rows;
    walk.files = {{"/text.txt", c.contents}};
    for (const auto& [keys, rows] : c.pages) walk.steps.push_back({keys, pager_screen(c.rows, rows), false});
    walk.steps.front().pixels = c.pixels;
    walk.last_keys = c.last_keys;
    const ScreenGrid& last_page = walk.steps.back().screen;
    switch (c.end) {
      case PagerEnd::cleared_and_hands_off: walk.last_screen = pager_screen(c.rows, {}); break;
      case PagerEnd::hands_off: walk.last_screen = last_page; break;
      case PagerEnd::stops: walk.last_screen = last_page; break;
      case PagerEnd::stops_with_reason: walk.last_screen = with_failure(last_page, "pager"); break;
    }
    if (c.end == PagerEnd::cleared_and_hands_off || c.end == PagerEnd::hands_off) walk.hand_off = ARGS_SECTION;
    walk.menu_page = c.end != PagerEnd::stops_with_reason;
    walks.push_back(walk);
  }
  // The window made taller while a page waits: its prompt moves to the new
  // last row at once, and the next page fills the new height.
  Walk taller = make_walk("pager: the rows follow the window", "pager.html?file=text.txt");
  taller.files = {{"/text.txt", sixty}};
  taller.steps = {{{}, pager_screen(25, page_1)},
                  {{"resize:640,640"}, pager_page_resized(pager_screen(25, page_1), 40)},
                  {{"Enter"}, pager_screen(40, numbered_page(25, 60, END_PROMPT))}};
  taller.last_keys = {"Enter"};
  taller.hand_off = ARGS_SECTION;
  taller.last_screen = pager_screen(40, {});
  walks.push_back(taller);
  return walks;
}

std::string tap(int column, int row) { return "tap:" + number(column) + "," + number(row); }

// The whole viewer by taps alone, the pager by taps and on-screen keys, and
// the package's menu by taps.
std::vector<Walk> touch_walks(const std::string& data, const std::string& sample) {
  auto form = [&](char key, const ScreenGrid& before) {
    return form_screen(key, record_texts(data, record_of_key(key)), before);
  };
  CellPlace c = menu_letter_cell('C'), i = menu_letter_cell('I');
  Walk viewer = make_walk("touch: the viewer by taps, a tense by its row, on-screen keys", "tiempora.html");
  viewer.touch = true;
  ScreenGrid form_c = form('C', menu_screen());
  ScreenGrid form_i = form('I', menu_over(form_c));
  ScreenGrid form_h = form('H', with_invalid_key_message(menu_over(form_i)));
  viewer.steps = {
      {{}, intro_1_screen()},
      {{tap(40, 12)}, intro_2_screen()},
      {{tap(70, 20)}, menu_screen()},
      {{tap(c.column + 12, c.row)}, form_c},
      {{tap(2, 2)}, menu_over(form_c)},
      {{tap(i.column + 8, i.row + 1)}, form_i},  // the bracketed line below its name
      {{"button:Enter"}, menu_over(form_i)},
      {{"button:Up"}, form_h},  // a 0 and H's scan code, as from the keyboard
      {{"button:Enter"}, menu_over(form_h)},
  };
  viewer.last_keys = {"button:Escape"};
  viewer.hand_off = ARGS_PLAIN;
  viewer.last_screen = left_from_a_later_menu(menu_over(form_h));
  viewer.bells = 1;

  Walk escape = make_walk("touch: the viewer's Escape line on screen 2 hands off", "tiempora.html");
  escape.touch = true;
  escape.steps = {{{tap(1, 25)}, intro_2_screen()}};
  escape.last_keys = {tap(40, 18)};
  escape.hand_off = ARGS_SECTION;
  escape.last_screen = intro_2_screen();

  Walk pager = make_walk("touch: the pager by a tap, an on-screen key and the on-screen Escape",
                         "pager.html?file=text.txt");
  pager.touch = true;
  pager.files = {{"/text.txt", numbered_lines(1, 90)}};
  pager.steps = {{{}, pager_screen(25, numbered_page(1, 24, MORE_PROMPT))},
                 {{tap(40, 12)}, pager_screen(25, numbered_page(25, 48, MORE_PROMPT))},
                 {{"button:F7"}, pager_screen(25, numbered_page(49, 72, MORE_PROMPT))}};
  pager.last_keys = {"button:Escape"};
  pager.hand_off = ARGS_SECTION;
  pager.last_screen = pager.steps.back().screen;
  std::vector<Walk> walks = {viewer, escape, pager};

  // The package's menu: a tap on a choice's line starts its program.
  for (auto [key, address, then] : {std::tuple{U'1', "/tiempora.html", intro_1_screen()},
                                    std::tuple{U'2', "/pager.html?file=sample.txt", pager_pages(sample, 25)[0]}}) {
    Walk menu = make_walk(std::string("touch: the menu's choice ") + static_cast<char>(key) + " by a tap on its line",
                          "ardel.html");
    menu.touch = true;
    menu.steps = {{{}, package_menu_screen()}};
    menu.last_keys = {tap(60, label_cell(package_menu_screen(), key).row)};
    menu.hand_off = address;
    menu.then_screen = then;
    menu.last_screen = package_menu_screen();
    walks.push_back(menu);
  }
  return walks;
}

// After one visit, with the server gone: the A form from tiempora.dta and
// the first page of the demo's sample text.
std::vector<Walk> offline_walks(const std::string& data, const std::string& sample) {
  Walk viewer = make_walk("offline: the viewer's A form", "tiempora.html");
  viewer.offline = true;
  viewer.steps = {{{"Enter", "Enter", "a"}, form_screen('A', record_texts(data, 0))}};
  viewer.last_keys = {"Enter", "Escape"};
  viewer.hand_off = ARGS_PLAIN;
  viewer.last_screen = left_from_a_later_menu(menu_over(viewer.steps.back().screen));
  Walk pager = make_walk("offline: the pager's first page of the sample text", "pager.html?file=sample.txt");
  pager.offline = true;
  pager.steps = {{{}, pager_pages(sample, 25).front()}};
  pager.last_keys = {"Escape"};
  pager.hand_off = ARGS_SECTION;
  pager.last_screen = pager.steps.back().screen;
  return {viewer, pager};
}

// The package's menu page: its screen, the bell for every other key, its
// choices handing off to the programs' pages, quitting and Ctrl-C.
std::vector<Walk> menu_walks(const std::string& sample) {
  std::vector<Walk> walks;
  const ScreenGrid menu = package_menu_screen();
  struct Choice {
    const char* name;
    const char* key;
    const char* address;
    ScreenGrid then;
  };
  for (const Choice& c : {Choice{"1 starts the viewer", "1", "/tiempora.html", intro_1_screen()},
                          Choice{"2 pages the sample text", "2", "/pager.html?file=sample.txt", pager_pages(sample, 25)[0]}}) {
    Walk walk = make_walk(std::string("menu: ") + c.name, "ardel.html");
    walk.steps = {{{}, menu, true}};
    walk.last_keys = {c.key};
    walk.hand_off = c.address;
    walk.then_screen = c.then;
    walk.last_screen = menu;
    walks.push_back(walk);
  }
  for (const char* key : {"q", "Shift+Q", "Escape"}) {
    Walk walk = make_walk(std::string("menu: every other key rings the bell; ") + key + " quits, the screen cleared",
                          "index.html");
    walk.steps = {{{"3", "a", "Enter", "ArrowUp", "F1", "Alt+n"}, menu}};
    walk.last_keys = {key};
    walk.last_screen = blank_grid(25, dos_attribute(7, 0));
    walk.bells = 6;
    walks.push_back(walk);
  }
  Walk any_args = make_walk("menu: any arguments are harmless; Ctrl-C ends it", "ardel.html?args=%25s%25n,,x,y,z");
  any_args.steps = {{{}, menu}};
  any_args.last_keys = {"Control+c"};
  any_args.last_screen = menu;
  walks.push_back(any_args);
  return walks;
}

std::string font_json(const char* psf_path) {
  std::string psf = read_file(psf_path);
  Cp437Font font;
  std::string error = cp437_font_from_psf(psf, &font);
  if (!error.empty()) {
    std::fprintf(stderr, "web-screens: %s: %s\n", psf_path, error.c_str());
    std::exit(1);
  }
  return list(font.rows, [](const uint8_t(&glyph)[GLYPH_HEIGHT]) { return list(glyph, [](uint8_t b) { return number(b); }); });
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: web-screens TIEMPORA_DTA FONT_PSF SAMPLE_TEXT\n", stderr);
    return 2;
  }
  std::string data = read_file(argv[1]);
  std::string sample = read_file(argv[3]);
  std::vector<int> codes(256);
  for (size_t code = 0; code < 256; ++code) codes[code] = static_cast<int>(code);
  std::vector<Walk> walks = viewer_walks(data);
  for (Walk& w : pager_walks()) walks.push_back(w);
  for (Walk& w : touch_walks(data, sample)) walks.push_back(w);
  for (Walk& w : offline_walks(data, sample)) walks.push_back(w);
  for (Walk& w : menu_walks(sample)) walks.push_back(w);
  std::printf("{\"cp437\":%s,\"font\":%s,\"walks\":%s}\n",
              list(codes, [](int c) { return number(cp437_to_unicode(static_cast<uint8_t>(c))); }).c_str(),
              font_json(argv[2]).c_str(),
              list(walks, walk_json).c_str());
  return 0;
}
