// Turns the console's cell memory into the bytes that bring a terminal from
// what it shows to the new frame. Each row is encoded as its changes
// (row_encoder); the frame decides between those changes and the screen
// blanked first (cleared, or its rows deleted and inserted above rows it
// keeps), whichever is shorter. No I/O.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/terminal/row_encoder.h"
#include "console/terminal/terminal_caps.h"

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
  // The view's rows' changes, found once for the bound and the encoding.
  RowChanges changes[MAX_TEXT_ROWS];
  bool row_changed[MAX_TEXT_ROWS];
};

// Appends what turns the view into `cells` (`rows` rows of ROW_BYTES), then
// the move to the cursor (1-based); the view then holds the new frame.
void encode_frame(const TerminalCaps& caps, FrameEncoder& encoder, const uint8_t* cells, int rows, int cursor_x,
                  int cursor_y, std::string& out);
