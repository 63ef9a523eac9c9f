// One row of a frame: which of its cells differ from what the terminal
// shows, and the bytes that bring them there. The rules of a row live here:
// colours sent only when they change (set_pen), the line-drawing set loaded
// before its first use (set_line_drawing), runs of blanks erased where that
// is shorter, and the bottom right cell never written where that would
// scroll. No I/O.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/terminal/terminal_caps.h"

// Colour bytes the view holds besides DOS colours (which use 7 bits).
constexpr uint8_t COLOUR_DEFAULT = 0x80;  // a blank in the terminal's own colours
constexpr uint8_t COLOUR_UNKNOWN = 0x81;  // whatever the terminal shows there
constexpr uint8_t DOS_COLOUR_BITS = 0x7F;  // the blink bit is not shown

// What the terminal shows and how it is set, as far as we know it.
struct TerminalView {
  uint8_t cells[MAX_TEXT_ROWS * ROW_BYTES];
  int width = SCREEN_COLS, height = PC_TEXT_ROWS;  // the terminal's size
  int row = -1, column = -1;  // the cursor, 0-based; row -1: unknown, column -1: unknown on a known row
  bool pen_known = false;
  Pen pen;
  int line_drawing = -1;  // the line-drawing set: 1 on, 0 off, -1 unknown
  bool line_drawing_loaded = false;  // enacs sent since the terminal was last taken
};

// Some of a row's cells, a bit a column.
struct CellMask {
  uint64_t bits[2] = {};
  bool any() const { return (bits[0] | bits[1]) != 0; }
  bool has(int column) const { return (bits[column >> 6] >> (column & 63)) & 1; }
};

// The cells of the first `columns` of `want` that differ from those of
// `have`: a blank is a blank whatever its code (0 or 32), and blink is not shown.
CellMask changed_cells(const uint8_t* have, const uint8_t* want, int columns);
// The first column from `from` on in `mask`, or not in it; `limit` when
// there is none before it.
inline int next_in(const CellMask& mask, int from, int limit) {
  if (from >= limit) return limit;
  uint64_t low = from < 64 ? mask.bits[0] & (~0ull << from) : 0;
  if (low) return std::min(limit, std::countr_zero(low));
  uint64_t high = mask.bits[1] & (from <= 64 ? ~0ull : ~0ull << (from - 64));
  return high ? std::min(limit, 64 + std::countr_zero(high)) : limit;
}
inline int next_not_in(const CellMask& mask, int from, int limit) {
  return next_in(CellMask{{~mask.bits[0], ~mask.bits[1]}}, from, limit);
}
// The cells among the first `columns` of `want` (a whole row, read eight
// cells at a time) that are printable ASCII other than a blank, and those
// that are spaces (code 32).
struct AsciiText {
  CellMask text, spaces;
};
AsciiText ascii_text_cells(const uint8_t* want, int columns);

// How a row changes: its changed cells from `first` to `end` - 1 are
// written, except from `unwritten` on (the bottom right cell, and the one
// before it when the corner is inserted), then the rest erased when `erase`.
struct RowChanges {
  CellMask changed;
  int first = 0, end = 0, unwritten = SCREEN_COLS;
  bool corner_inserted = false, erase = false;
};

// False when the row shows as it should.
bool row_changes(const TerminalCaps& caps, const TerminalView& view, const uint8_t* want, int row, RowChanges* changes);
// Appends what brings row `row` of the terminal to `want`; the view then shows it.
void encode_row(const TerminalCaps& caps, TerminalView& view, const uint8_t* want, int row, std::string& out);
// The same, from the row's changes as row_changes found them in the view as it is.
void encode_row_changes(const TerminalCaps& caps, TerminalView& view, const uint8_t* want, int row,
                        const RowChanges& changes, std::string& out);

// Sets the terminal's colours and attributes to `want`, sending only what
// changes; every change of colour goes through here.
void set_pen(const TerminalCaps& caps, TerminalView& view, const Pen& want, std::string& out);
// Turns the line-drawing set on or off, loading it first where it must be.
void set_line_drawing(const TerminalCaps& caps, TerminalView& view, bool on, std::string& out);
// The pen a DOS colour byte is drawn with.
inline const Pen& pen_of(const TerminalCaps& caps, uint8_t colour) { return caps.pens[colour & DOS_COLOUR_BITS]; }
inline bool blank(uint8_t code) { return code == ' ' || code == 0; }
// Whether a blank cell can be erased, rather than written: where the
// terminal erases characters in the colour, which is never reversed.
inline bool erasable_blank(const TerminalCaps& caps, const uint8_t* cell) {
  return blank(cell[0]) && caps.bce && !caps.ech.format.empty() && !pen_of(caps, cell[1]).reverse;
}
// The cheapest move from where the view has the cursor; the view then has it there.
void move_cursor(const TerminalCaps& caps, TerminalView& view, int row, int column, std::string& out);
// `count` cells from `at` of the view's row `row` set to blanks of `colour`.
void blank_view_cells(TerminalView& view, int row, int at, int count, uint8_t colour);
