// The terminal's description, read from terminfo for TERM (the only place
// that talks to the terminfo library), and what follows from it: each code
// page 437 glyph's bytes and each DOS colour's pen.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

// The common formats of a parameterised capability (literal text, %i, %p1 or
// %p2 then %d, %%) filled in, padding removed; empty for any other format.
std::string format_common_capability(const std::string& format, int first, int second);

// How one code page 437 code is sent: UTF-8, a byte of the locale's
// character set, an ASCII character or a letter of the terminal's
// line-drawing set.
struct Glyph {
  char bytes[4];
  uint8_t length;
  bool line_drawing;
  bool reversed;  // a blank in reverse of the cell's colours (the full block)
};

// direct: the PC's own RGB colours, for terminals that take 24-bit colour.
enum class ColourMode { none, eight, sixteen, direct };

// The terminal's drawing state: its colours and attributes, as we set them.
struct Pen {
  // Terminal colours (ANSI order), or DOS colours on a direct-colour
  // terminal; -1 the terminal's default.
  int8_t foreground = -1, background = -1;
  bool bold = false, reverse = false;
  bool operator==(const Pen&) const = default;
};

// A capability with one count (a move by it or to it on one axis, lines
// inserted or deleted, blanks inserted or erased): its format, and each
// count's string once formatted.
struct CountedCapability {
  std::string format;
  mutable char text[MAX_TEXT_ROWS + 1][7];
  mutable uint8_t length[MAX_TEXT_ROWS + 1] = {};  // 0: not formatted yet
};

// What a terminal can do, from its description. Parameterised strings are
// kept as formats; an empty string is a capability the terminal lacks.
// Tab stops are never used to move: the user may have set them anywhere, and
// some terminals lack the moves by tab stops their descriptions name.
struct TerminalCaps {
  std::string cup, home, cr, cud1, cuu1, cuf1, cub1;
  CountedCapability cud, cuu, cuf, cub, hpa, vpa, il, dl;  // il, dl: insert and delete lines
  std::string el, ed, clear, sgr0, bold, rev, smacs, rmacs, bel;
  std::string enacs;                // loads the line-drawing set, before smacs is first used
  std::string ich1, smir, rmir;     // insert one blank; insert mode on and off
  CountedCapability ich;            // insert blanks
  CountedCapability ech;            // erase characters: blanks in the colour from the cursor on, which stays
  std::string setaf[16], setab[16];  // ready to send, by pen colour
  ColourMode colours = ColourMode::none;
  bool bce = false, am = false, xenl = false;
  bool utf8 = false;  // the glyphs beyond ASCII are sent as UTF-8
  Glyph glyphs[256];
  bool ascii_as_is = false;  // every printable ASCII glyph is its own byte, in no set, not reversed
  Pen pens[128];  // by DOS colour byte, blink left out
  // Fills in a parameterised capability: terminfo's formatter for a loaded
  // terminal, the common formats alone otherwise.
  std::string (*fill_in)(const std::string& format, int first, int second) = format_common_capability;
};

// How the terminal shows characters beyond ASCII.
struct GlyphSource {
  bool utf8 = false;                 // it decodes UTF-8
  bool ask_terminal = false;         // the locale does not say: utf8 is the terminal's answer
  bool (*fits)(char32_t) = nullptr;  // with utf8: the character takes one column; null: every one does
  uint8_t locale_bytes[256] = {};    // each code's byte in the locale's own character set; 0: none
};

// Fills in what follows from the capabilities: caps.glyphs, each code as
// UTF-8 (when the source decodes it and the glyph fits one column), else as
// its byte in the locale's set, else through the line-drawing set when the
// terminal has one (`line_drawing_map`, as terminfo's acsc: pairs of the
// set's letter and the character the terminal takes for it), else as its
// ASCII stand-in; caps.utf8, whether the source decodes UTF-8;
// caps.ascii_as_is; and caps.pens, the colours.
void complete_caps(TerminalCaps& caps, const GlyphSource& source, const std::string& line_drawing_map);

enum class CapsLoad { loaded, no_description, no_cursor_addressing };

// Reads the description of the terminal on standard output (TERM's terminfo
// entry, or the built-in xterm-compatible one for an xterm-like TERM that
// has none) into `caps`, without a word to the terminal; complete_caps then
// gives the glyphs and pens. `rows` and `cols` get its size as the
// description gives it.
CapsLoad terminal_caps_load(TerminalCaps& caps, int* rows, int* cols);
// Whether a terminal takes 24-bit colour: its description says so (the RGB
// or Tc flag, or a colour count of 2^24, whose setaf takes an RGB value), or
// COLORTERM does for a terminal described with 256 colours or more.
bool takes_direct_colour(bool rgb_flag, int colours, const char* colorterm);
// The colour strings of a direct-colour terminal: each DOS colour as its
// VGA RGB value.
void load_direct_colours(TerminalCaps& caps);
void terminal_caps_release();
// A string capability of the loaded terminal; empty when it has none.
std::string terminal_string(const char* capability);
// A parameterised capability with its parameters filled in, padding removed:
// the common formats as format_common_capability does, the rest by terminfo.
std::string format_capability(const std::string& format, int first, int second = 0);
// `text` without terminfo's padding marks ($<5>, $<2*/>).
std::string strip_padding(const char* text);
