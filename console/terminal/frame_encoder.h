// Turns the console's cell memory into the bytes that bring a terminal from
// what it shows to the new frame: only the cells that changed, the cheapest
// cursor move to each run of them, colours only when they change, and the
// rest of a row erased where the terminal fills it with the colour. No I/O.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/terminal/terminal_caps.h"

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
// The encoder's state: what the terminal shows, and the scratch in which a
// frame is tried another way.
struct FrameEncoder {
  TerminalView view;
  TerminalView trial;
  std::string trial_out;
};

// Appends what turns the view into `cells` (`rows` rows of ROW_BYTES), then
// the move to the cursor (1-based); the view then holds the new frame.
void encode_frame(const TerminalCaps& caps, FrameEncoder& encoder, const uint8_t* cells, int rows, int cursor_x,
                  int cursor_y, std::string& out);
