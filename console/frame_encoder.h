// Turns the console's cell memory into the bytes that bring a terminal from
// what it shows to the new frame: only the cells that changed, the cheapest
// cursor move to each run of them, colours only when they change, and the
// rest of a row erased where the terminal fills it with the colour. No I/O.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

// How one code page 437 code is sent: UTF-8, a byte of the locale's
// character set, an ASCII character or a letter of the terminal's
// line-drawing set.
struct Glyph {
  char bytes[4];
  uint8_t length;
  bool line_drawing;
  bool reversed;  // a blank in reverse of the cell's colours (the full block)
};

enum class ColourMode { none, eight, sixteen };

// The terminal's drawing state: its colours and attributes, as we set them.
struct Pen {
  int8_t foreground = -1, background = -1;  // terminal colours; -1 its default
  bool bold = false, reverse = false;
  bool operator==(const Pen&) const = default;
};

// A capability with one count (a move by it or to it on one axis, or lines
// inserted or deleted): its format, and each count's string once formatted.
struct CountedMove {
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
  CountedMove cud, cuu, cuf, cub, hpa, vpa, il, dl;  // il, dl: insert and delete lines
  std::string el, ed, clear, sgr0, bold, rev, smacs, rmacs, bel, smcup, rmcup;
  std::string enacs;                // loads the line-drawing set, before smacs is first used
  std::string ich1, smir, rmir;     // insert one blank; insert mode on and off
  CountedMove ich;                  // insert blanks
  CountedMove ech;                  // erase characters: blanks in the colour from the cursor on, which stays
  std::string setaf[16], setab[8];  // ready to send
  ColourMode colours = ColourMode::none;
  bool bce = false, am = false, xenl = false;
  bool utf8 = false;  // the glyphs beyond ASCII are sent as UTF-8
  Glyph glyphs[256];
  Pen pens[128];  // by DOS colour byte, blink left out
};

// How the terminal shows characters beyond ASCII.
struct GlyphSource {
  bool utf8 = false;                 // it decodes UTF-8
  bool (*fits)(char32_t) = nullptr;  // with utf8: the character takes one column; null: every one does
  uint8_t locale_bytes[256] = {};    // each code's byte in the locale's own character set; 0: none
};

// Fills in what follows from the capabilities: caps.glyphs, each code as
// UTF-8 (when the source decodes it and the glyph fits one column), else as
// its byte in the locale's set, else through the line-drawing set when the
// terminal has one (`line_drawing_map`, as terminfo's acsc: pairs of the
// set's letter and the character the terminal takes for it), else as its
// ASCII stand-in; caps.utf8, whether the source decodes UTF-8; and
// caps.pens, the colours.
void complete_caps(TerminalCaps& caps, const GlyphSource& source, const std::string& line_drawing_map);

// Colour bytes the view holds besides DOS colours (which use 7 bits).
constexpr uint8_t COLOUR_DEFAULT = 0x80;  // a blank in the terminal's own colours
constexpr uint8_t COLOUR_UNKNOWN = 0x81;  // whatever the terminal shows there

// What the terminal shows and how it is set, as far as we know it.
struct TerminalView {
  uint8_t cells[MAX_TEXT_ROWS * ROW_BYTES];
  int width = SCREEN_COLS, height = MIN_TEXT_ROWS;  // the terminal's size
  int row = -1, column = -1;  // the cursor, 0-based; row -1: unknown, column -1: unknown on a known row
  bool pen_known = false;
  Pen pen;
  int line_drawing = -1;  // the line-drawing set: 1 on, 0 off, -1 unknown
  bool line_drawing_loaded = false;  // enacs sent since the terminal was last taken
};

// Everything unknown, on a terminal of `width` × `height`.
void view_forget(TerminalView& view, int width, int height);
// Appends the move of the cursor to `row`, `column` (0-based) by the cheapest
// of the terminal's ways.
void encode_move(const TerminalCaps& caps, TerminalView& view, int row, int column, std::string& out);
// Appends a clear of the whole terminal in its own colours.
void encode_clear(const TerminalCaps& caps, TerminalView& view, std::string& out);
// Appends the terminal's own colours, with no attributes.
void encode_default_pen(const TerminalCaps& caps, TerminalView& view, std::string& out);
// Appends what turns the view into `cells` (`rows` rows of ROW_BYTES), then
// the move to the cursor (1-based); the view then holds the new frame.
void encode_frame(const TerminalCaps& caps, TerminalView& view, const uint8_t* cells, int rows, int cursor_x,
                  int cursor_y, std::string& out);
