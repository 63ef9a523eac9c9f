// The package's menu: its one screen, drawn in the viewer's panel, and the
// choices it offers.
#pragma once

// A program the menu starts: the key that chooses it and its argument vector
// (argv[0], the program's plain name, first; a null entry last).
struct MenuChoice {
  int key;
  const char* args[3];
};

// The choice `key` makes, or null when it makes none.
const MenuChoice* menu_choice(int key);

// Whether `key` quits the menu: q, Q or Escape.
bool quits_menu(int key);

// Draws the blue screen, the panel, its title and the choices.
void draw_menu();

// Says on row 1, above the panel, that `program` could not be started and
// why (the errno value `error`), with the bell.
void report_start_failure(const char* program, int error);
