// The terminal's description, read from terminfo for TERM: the only place
// that talks to the terminfo library.
#pragma once

#include <string>

#include "console/frame_encoder.h"

enum class CapsLoad { loaded, no_description, no_cursor_addressing };

// Reads the description of the terminal on standard output (TERM's terminfo
// entry, or the built-in xterm-compatible one for an xterm-like TERM that
// has none) into `caps`. `rows` and `cols` get its size as the description
// gives it.
CapsLoad terminal_caps_load(TerminalCaps& caps, bool utf8, int* rows, int* cols);
void terminal_caps_release();
// A string capability of the loaded terminal; empty when it has none.
std::string terminal_string(const char* capability);
// A parameterised capability with its parameters filled in, padding removed.
std::string format_capability(const std::string& format, int first, int second = 0);
// `text` without terminfo's padding marks ($<5>, $<2*/>).
std::string strip_padding(const char* text);
