// A description of an xterm-compatible terminal built into the programs, for
// a TERM that names such a terminal but has no terminfo entry on this system
// (many newer emulators ship their entries separately).
#pragma once

// Whether `term` names an xterm-compatible terminal: xterm and xterm-*,
// tmux-* and screen-* (which show what runs in them as xterm would), and the
// emulators that follow xterm (kitty, foot, wezterm, ghostty, alacritty, vte,
// gnome, konsole, each alone or with a -suffix).
bool xterm_compatible_name(const char* term);

// The built-in description's capabilities, by terminfo name: a string (null
// when it has none), a flag, a number (-1 when it has none).
const char* xterm_string(const char* name);
bool xterm_flag(const char* name);
int xterm_number(const char* name);
