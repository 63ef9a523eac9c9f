// Drives the console through one scene for the end-to-end tests. The first
// argument names the scene:
//   glyphs   every code 0-255 in the cell memory (a 16 x 16 block, colour by
//            row), bytes 1-255 through cprintf (code 7 rings the bell) and
//            0-255 through cprint_glyphs; then the keys' codes on the last
//            row until Escape
//   colours  every foreground on every background; a key ends it
//   keys     each code getch returns, one row a call (row 1 again after the
//            last), until 'q'
//   break    the same with Ctrl-C ending the program
//   handoff  a screen, a key, then the hand-off with the vector named by the
//            second argument (section or plain); if it fails, "handoff
//            failed" on the last row and a key
//   last     the same screen, a key, then the last hand-off, which says why
//            it failed and ends
//   config   the video mode and row count query_display_config reports, with
//            a mark on the last row; a key ends it. Without a terminal the
//            line goes to standard output.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "handoff/handoff.h"

namespace {

// Writes `text` at column, row in the current colours.
void show(int column, int row, const std::string& text) {
  gotoxy(column, row);
  cprintf(text.c_str());
}

// Stores a cell straight into the cell memory.
void put_cell(int column, int row, uint8_t code, uint8_t attribute) {
  uint8_t* cell = screen_cells() + (row - 1) * ROW_BYTES + (column - 1) * CELL_BYTES;
  cell[0] = code;
  cell[1] = attribute;
}

// Replaces a row's text in light grey on black; the last column stays
// untouched, so writing the last row never scrolls.
void show_row(int row, const std::string& text) {
  textcolor(7);
  textbackground(0);
  show(1, row, text + std::string(SCREEN_COLS - 1 - text.size(), ' '));
}

// Shows each key's codes ("0 72" for one without a character code) on the
// last row until Escape.
void echo_keys_until_escape() {
  for (;;) {
    int code = getch();
    if (code == KEY_CODE_ESCAPE) return;
    std::string text = std::to_string(code);
    if (code == KEY_CODE_EXTENDED) text += " " + std::to_string(getch());
    show_row(screen_rows(), text);
  }
}

// The scenes, each named in SCENES: every code page 437 glyph, in many colours.
int glyphs(const char*) {
  for (int code = 0; code < 256; ++code) {
    int row = code / 16;
    put_cell(code % 16 + 1, row + 1, static_cast<uint8_t>(code), static_cast<uint8_t>((row + 1) % 8 << 4 | (15 - row)));
  }
  char bytes[256];
  for (int code = 1; code < 256; ++code) bytes[code - 1] = static_cast<char>(code);
  bytes[255] = '\0';
  textcolor(14);
  textbackground(1);
  show(1, 17, bytes);
  char all[256];
  for (int code = 0; code < 256; ++code) all[code] = static_cast<char>(code);
  textcolor(15);
  textbackground(4);
  gotoxy(1, 21);
  cprint_glyphs(all, sizeof all);
  echo_keys_until_escape();
  return 0;
}

// Every foreground on every background.
int colours(const char*) {
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      textcolor(foreground);
      textbackground(background);
      show(foreground * 5 + 1, background + 1, std::to_string(foreground) + "/" + std::to_string(background));
    }
  }
  getch();
  return 0;
}

// Each key's code on a row of its own, until q.
int keys(const char*) {
  for (int call = 0;; ++call) {
    int code = getch();
    show_row(call % screen_rows() + 1, std::to_string(code));
    if (code == 'q') return 0;
  }
}

// The same, with Ctrl-C ending the program.
int break_ends(const char* arg) {
  console_set_break_ends_program(true);
  return keys(arg);
}

// The screen shown at the hand-off, up until a key.
void before_handoff() {
  textcolor(14);
  textbackground(1);
  clrscr();
  show(3, 2, "before the hand-off");
  getch();
}

// A hand-off with the section or the plain vector; when it fails, why, on the last row.
int handoff(const char* vector) {
  MenuVector menu = vector && std::strcmp(vector, "plain") == 0 ? MenuVector::plain : MenuVector::section;
  before_handoff();
  int error = hand_off(menu);
  textcolor(15);
  textbackground(4);
  show(1, screen_rows(), "handoff failed: " + std::string(std::strerror(error)));
  getch();
  return 1;
}

// The hand-off that ends the program.
int last(const char*) {
  before_handoff();
  hand_off_at_end(MenuVector::section, "console_driver");
  return 0;
}

// What query_display_config reports, with a terminal or without one.
int config(const char*) {
  DisplayConfig shown;
  query_display_config(&shown);
  std::string line = "video mode " + std::to_string(shown.video_mode) + ", " + std::to_string(shown.text_rows) +
                     " rows, " + std::to_string(shown.text_cols) + " columns";
  if (shown.video_mode == VIDEO_MODE_NONE) {
    std::printf("%s\n", line.c_str());
    return 1;
  }
  show(1, 1, line);
  show(1, shown.text_rows, "last row");
  getch();
  return 0;
}

struct Scene {
  const char* name;
  int (*run)(const char* arg);
  bool needs_terminal;
};

constexpr Scene SCENES[] = {
    {"glyphs", glyphs, true},   {"colours", colours, true}, {"keys", keys, true},
    {"break", break_ends, true}, {"handoff", handoff, true}, {"last", last, true},
    {"config", config, false},
};

}  // namespace

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "";
  for (const Scene& scene : SCENES) {
    if (std::strcmp(scene.name, name) != 0) continue;
    if (scene.needs_terminal && !console_start()) {
      std::fprintf(stderr, "console_driver: %s\n", console_start_failure());
      return 1;
    }
    return scene.run(argc > 2 ? argv[2] : nullptr);
  }
  std::fprintf(stderr, "usage: console_driver glyphs|colours|keys|break|handoff [section|plain]|last|config\n");
  return 2;
}
