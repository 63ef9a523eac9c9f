#include "console/terminal/frame_encoder.h"

#include <algorithm>
#include <cstring>

#include "console/terminal/cursor_moves.h"
#include "console/terminal/narrow_glyphs.h"

namespace {
constexpr uint8_t DOS_COLOUR_BITS = 0x7F;  // the blink bit is not shown

bool blank(uint8_t code) { return code == ' ' || code == 0; }

bool same_cell(const uint8_t* have, const uint8_t* want) {
  return have[1] == (want[1] & DOS_COLOUR_BITS) && (have[0] == want[0] || (blank(have[0]) && blank(want[0])));
}

const Pen& pen_of(const TerminalCaps& caps, uint8_t colour) { return caps.pens[colour & DOS_COLOUR_BITS]; }

// The pen a cell is drawn with: its colour's, reversed for a glyph shown as
// a reversed blank. A full block gets its own colour as background too, so
// that a font whose block glyph is smaller than its cell leaves no gap.
Pen cell_pen(const TerminalCaps& caps, const uint8_t* cell) {
  Pen pen = pen_of(caps, cell[1]);
  if (caps.glyphs[cell[0]].reversed) {
    pen.reverse = !pen.reverse;
  } else if (cell[0] == FULL_BLOCK && pen.foreground >= 0) {
    pen.background = pen.foreground;
  }
  return pen;
}

// Attributes are only added by their strings; taking one away, or going back
// to a default colour, takes a reset first.
void set_pen(const TerminalCaps& caps, TerminalView& view, const Pen& want, std::string& out) {
  Pen& have = view.pen;
  if (view.pen_known && have == want) return;
  if (!view.pen_known || (have.bold && !want.bold) || (have.reverse && !want.reverse) ||
      (want.foreground < 0 && have.foreground >= 0) || (want.background < 0 && have.background >= 0)) {
    out += caps.sgr0;
    have = Pen{};
    view.pen_known = true;
    if (view.line_drawing == 1) view.line_drawing = -1;  // some resets leave the set, some do not
  }
  if (want.bold && !have.bold) out += caps.bold;
  if (want.reverse && !have.reverse) out += caps.rev;
  bool foreground = want.foreground != have.foreground, background = want.background != have.background;
  if (foreground && background && caps.colours == ColourMode::direct) {
    // Both in one sequence: "ESC[38;2;R;G;B" ";" "48;2;R;G;Bm".
    out += caps.setaf[want.foreground];
    out.back() = ';';
    out.append(caps.setab[want.background], 2);
  } else {
    if (foreground) out += caps.setaf[want.foreground];
    if (background) out += caps.setab[want.background];
  }
  have = want;
}

void set_line_drawing(const TerminalCaps& caps, TerminalView& view, bool on, std::string& out) {
  if (view.line_drawing == on) return;
  if (on && !view.line_drawing_loaded) {
    out += caps.enacs;
    view.line_drawing_loaded = true;
  }
  out += on ? caps.smacs : caps.rmacs;
  view.line_drawing = on;
}

// The cursor after a glyph at `column`: on the terminal's last column it
// stays, waits to wrap, or wraps, as the terminal does.
void advance_cursor(const TerminalCaps& caps, TerminalView& view, int row, int column) {
  view.row = row;
  view.column = column + 1;
  if (view.column < view.width) return;
  view.column = -1;
  if (caps.am && !caps.xenl) view.row = -1;
}

void put_cell(const TerminalCaps& caps, TerminalView& view, const uint8_t* want, int row, int column,
              std::string& out) {
  const Glyph& glyph = caps.glyphs[want[0]];
  Pen pen = cell_pen(caps, want);
  if (!view.pen_known || !(view.pen == pen)) set_pen(caps, view, pen, out);
  if (view.line_drawing != glyph.line_drawing) set_line_drawing(caps, view, glyph.line_drawing, out);
  if (glyph.length == 1) {
    out += glyph.bytes[0];
  } else {
    out.append(glyph.bytes, glyph.length);
  }
  uint8_t* have = view.cells + row * ROW_BYTES + column * CELL_BYTES;
  have[0] = want[0];
  have[1] = want[1] & DOS_COLOUR_BITS;
  advance_cursor(caps, view, row, column);
}

// The cheapest move from where the view has the cursor.
std::string move_to(const TerminalCaps& caps, const TerminalView& view, int row, int column) {
  return cheapest_move(caps, view.row, view.column, row, column);
}

// The bytes that rewrite the unchanged cells `from` to `to` - 1 of the row
// with the pen as it is; -1 when one of them needs another pen or set, or
// when there are more than any move takes.
int rewrite_cost(const TerminalCaps& caps, const TerminalView& view, const uint8_t* want, int from, int to) {
  constexpr int LONGEST_MOVE = 16;
  if (!view.pen_known || to - from > LONGEST_MOVE) return -1;
  int cost = 0;
  for (int column = from; column < to; ++column) {
    const uint8_t* cell = want + column * CELL_BYTES;
    const Glyph& glyph = caps.glyphs[cell[0]];
    if (!(cell_pen(caps, cell) == view.pen) || view.line_drawing != glyph.line_drawing) return -1;
    cost += glyph.length;
  }
  return cost;
}

// Gets to `column` of the row: rewriting the cells on the way when that is
// shorter than moving over them.
void reach(const TerminalCaps& caps, TerminalView& view, const uint8_t* want, int row, int column, std::string& out) {
  int rewrite = view.row == row && view.column >= 0 && view.column < column
                    ? rewrite_cost(caps, view, want, view.column, column)
                    : -1;
  // No move forward is shorter than one step.
  size_t shortest = caps.cuf1.empty() ? SIZE_MAX : caps.cuf1.size();
  std::string move = rewrite >= 0 && static_cast<size_t>(rewrite) <= shortest ? ""
                                                                              : move_to(caps, view, row, column);
  if (rewrite >= 0 && (move.empty() || rewrite <= static_cast<int>(move.size()))) {
    for (int c = view.column; c < column; ++c) put_cell(caps, view, want + c * CELL_BYTES, row, c, out);
    return;
  }
  out += move;
  view.row = row;
  view.column = column;
}

// Where the row's closing run of blanks of one colour can be erased, rather
// than written, from; SCREEN_COLS when nowhere.
int erase_start(const TerminalCaps& caps, const TerminalView& view, const uint8_t* want, const uint8_t* have,
                int first, int last) {
  const uint8_t* end = want + (SCREEN_COLS - 1) * CELL_BYTES;
  if (!caps.bce || caps.el.empty() || view.width != SCREEN_COLS || !blank(end[0])) return SCREEN_COLS;
  uint8_t colour = end[1] & DOS_COLOUR_BITS;
  if (pen_of(caps, colour).reverse) return SCREEN_COLS;  // erasing fills with the colour, never reversed
  int tail = SCREEN_COLS - 1;
  while (tail > 0 && blank(want[(tail - 1) * CELL_BYTES]) && (want[(tail - 1) * CELL_BYTES + 1] & DOS_COLOUR_BITS) == colour)
    --tail;
  int from = std::max(tail, first);
  while (from <= last && same_cell(have + from * CELL_BYTES, want + from * CELL_BYTES)) ++from;
  return from <= last && last - from + 1 > static_cast<int>(caps.el.size()) ? from : SCREEN_COLS;
}

// Whether a blank cell can be erased, rather than written: where the
// terminal erases characters in the colour, which is never reversed.
bool erasable_blank(const TerminalCaps& caps, const uint8_t* cell) {
  return blank(cell[0]) && caps.bce && !caps.ech.format.empty() && !pen_of(caps, cell[1]).reverse;
}

// Erases the run of blanks of one colour from `column`, where the cursor is,
// to `end` at most, when one erase and a move over them is shorter than
// writing them; how many cells it erased, 0 when none.
int erase_blanks(const TerminalCaps& caps, TerminalView& view, const uint8_t* want, int row, int column, int end,
                 std::string& out) {
  const uint8_t* cell = want + column * CELL_BYTES;
  if (!erasable_blank(caps, cell)) return 0;
  uint8_t colour = cell[1] & DOS_COLOUR_BITS;
  int run = 1;
  while (column + run < end && blank(cell[run * CELL_BYTES]) && (cell[run * CELL_BYTES + 1] & DOS_COLOUR_BITS) == colour)
    ++run;
  std::string erase = counted_move(caps, caps.ech, run), over;
  bool shorter = !erase.empty() && steps(caps, caps.cuf1, caps.cuf, run, &over) &&
                 erase.size() + over.size() < static_cast<size_t>(run);
  if (!shorter) return 0;
  set_pen(caps, view, pen_of(caps, colour), out);
  out += erase;
  uint8_t* have = view.cells + row * ROW_BYTES + column * CELL_BYTES;
  for (int i = 0; i < run; ++i) {
    have[i * CELL_BYTES] = ' ';
    have[i * CELL_BYTES + 1] = colour;
  }
  return run;
}

// Whether the terminal can insert a character: the way to fill the bottom
// right cell where writing it would scroll.
bool can_insert(const TerminalCaps& caps) {
  return !caps.ich1.empty() || !caps.ich.format.empty() || (!caps.smir.empty() && !caps.rmir.empty());
}

// Fills the last cell of the bottom row without writing there: its glyph is
// written one cell to the left, then the glyph that belongs there inserted
// in front of it, which pushes it into the corner.
void insert_into_corner(const TerminalCaps& caps, TerminalView& view, const uint8_t* want, int row, std::string& out) {
  int corner = SCREEN_COLS - 1;
  const uint8_t* corner_cell = want + corner * CELL_BYTES;
  out += move_to(caps, view, row, corner - 1);
  put_cell(caps, view, corner_cell, row, corner - 1, out);
  out += move_to(caps, view, row, corner - 1);
  view.column = corner - 1;
  bool insert_mode = caps.ich1.empty() && caps.ich.format.empty();
  out += insert_mode ? caps.smir : !caps.ich1.empty() ? caps.ich1 : counted_move(caps, caps.ich, 1);
  put_cell(caps, view, corner_cell - CELL_BYTES, row, corner - 1, out);
  if (insert_mode) out += caps.rmir;
  uint8_t* have = view.cells + row * ROW_BYTES + corner * CELL_BYTES;
  have[0] = corner_cell[0];
  have[1] = corner_cell[1] & DOS_COLOUR_BITS;
}

// Whether erasing the row from its last cell fills that cell as `want` has it.
bool erase_fills_last(const TerminalCaps& caps, const uint8_t* want) {
  const uint8_t* end = want + (SCREEN_COLS - 1) * CELL_BYTES;
  return caps.bce && !caps.el.empty() && blank(end[0]) && !pen_of(caps, end[1]).reverse;
}

// How a row changes: its changed cells from `first` to `end` - 1 are
// written, except from `unwritten` on (the bottom right cell, and the one
// before it when the corner is inserted), then the rest erased when `erase`.
struct RowChanges {
  int first = 0, end = 0, unwritten = SCREEN_COLS;
  bool corner_inserted = false, erase = false;
};

// False when the row shows as it should.
bool row_changes(const TerminalCaps& caps, const TerminalView& view, const uint8_t* want, int row,
                 RowChanges* changes) {
  const uint8_t* have = view.cells + row * ROW_BYTES;
  int columns = std::min(SCREEN_COLS, view.width);
  int first = 0, last = columns - 1;
  while (first < columns && same_cell(have + first * CELL_BYTES, want + first * CELL_BYTES)) ++first;
  if (first == columns) return false;
  while (same_cell(have + last * CELL_BYTES, want + last * CELL_BYTES)) --last;
  int erase_from = erase_start(caps, view, want, have, first, last);
  // Writing the bottom right cell would scroll the screen: it is erased in
  // its colour, or inserted from the left, or left as it is.
  bool corner_changes = caps.am && !caps.xenl && row == view.height - 1 && last == view.width - 1;
  bool corner_inserted = false;
  if (corner_changes && erase_from == SCREEN_COLS && view.width == SCREEN_COLS) {
    if (erase_fills_last(caps, want)) {
      erase_from = SCREEN_COLS - 1;
    } else {
      corner_inserted = can_insert(caps);
    }
  }
  changes->first = first;
  changes->end = std::min(last + 1, erase_from);
  changes->unwritten = corner_changes ? view.width - (corner_inserted ? 2 : 1) : SCREEN_COLS;
  changes->corner_inserted = corner_inserted;
  changes->erase = erase_from < SCREEN_COLS;
  return true;
}

void encode_row(const TerminalCaps& caps, TerminalView& view, const uint8_t* want, int row, std::string& out) {
  RowChanges changes;
  if (!row_changes(caps, view, want, row, &changes)) return;
  uint8_t* have = view.cells + row * ROW_BYTES;
  for (int column = changes.first; column < changes.end; ++column) {
    const uint8_t* cell = want + column * CELL_BYTES;
    if (same_cell(have + column * CELL_BYTES, cell) || column >= changes.unwritten) continue;
    if (view.row != row || view.column != column) reach(caps, view, want, row, column, out);
    if (int erased = erase_blanks(caps, view, want, row, column, std::min(changes.end, changes.unwritten), out)) {
      column += erased - 1;
      continue;
    }
    put_cell(caps, view, cell, row, column, out);
  }
  if (changes.corner_inserted) insert_into_corner(caps, view, want, row, out);
  if (!changes.erase) return;
  int erase_from = changes.end;
  uint8_t colour = want[(SCREEN_COLS - 1) * CELL_BYTES + 1] & DOS_COLOUR_BITS;
  out += move_to(caps, view, row, erase_from);
  view.row = row;
  view.column = erase_from;
  set_pen(caps, view, pen_of(caps, colour), out);
  out += caps.el;
  for (int column = erase_from; column < SCREEN_COLS; ++column) {
    have[column * CELL_BYTES] = ' ';
    have[column * CELL_BYTES + 1] = colour;
  }
}

void encode_changes(const TerminalCaps& caps, TerminalView& view, const uint8_t* cells, int rows, int cursor_x,
                    int cursor_y, std::string& out) {
  int shown_rows = std::min(rows, view.height);
  for (int row = 0; row < shown_rows; ++row) encode_row(caps, view, cells + row * ROW_BYTES, row, out);
  int cursor_row = std::clamp(cursor_y - 1, 0, std::max(0, shown_rows - 1));
  int cursor_column = std::clamp(cursor_x - 1, 0, std::min(SCREEN_COLS, view.width) - 1);
  out += move_to(caps, view, cursor_row, cursor_column);
  view.row = cursor_row;
  view.column = cursor_column;
}

// The colour a clear could fill the terminal with before the frame: the
// commonest of the frame's blanks, when the terminal fills with the colour
// and is the frame's size (nothing outside the frame may take it); -1
// otherwise.
int clear_colour(const TerminalCaps& caps, const TerminalView& view, const uint8_t* cells, int rows) {
  if (!caps.bce || caps.clear.empty() || view.width != SCREEN_COLS || view.height != rows) return -1;
  int counts[128] = {};
  size_t used = static_cast<size_t>(rows) * ROW_BYTES;
  for (size_t at = 0; at < used; at += CELL_BYTES)
    if (blank(cells[at])) ++counts[cells[at + 1] & DOS_COLOUR_BITS];
  int commonest = 0;
  for (int colour = 1; colour < 128; ++colour)
    if (counts[colour] > counts[commonest]) commonest = colour;
  return pen_of(caps, static_cast<uint8_t>(commonest)).reverse ? -1 : commonest;
}

void copy_view(TerminalView& to, const TerminalView& from) {
  std::memcpy(to.cells, from.cells, static_cast<size_t>(std::clamp(from.height, 0, MAX_TEXT_ROWS)) * ROW_BYTES);
  to.width = from.width;
  to.height = from.height;
  to.row = from.row;
  to.column = from.column;
  to.pen_known = from.pen_known;
  to.pen = from.pen;
  to.line_drawing = from.line_drawing;
  to.line_drawing_loaded = from.line_drawing_loaded;
}

// How many of the last rows the frame leaves as the terminal shows them.
int kept_rows(const TerminalView& view, const uint8_t* cells, int rows) {
  int kept = 0;
  for (int row = rows - 1; row >= 0; --row, ++kept) {
    const uint8_t *want = cells + row * ROW_BYTES, *have = view.cells + row * ROW_BYTES;
    for (int column = 0; column < SCREEN_COLS; ++column)
      if (!same_cell(have + column * CELL_BYTES, want + column * CELL_BYTES)) return kept;
  }
  return kept;
}

// Makes `trial` the terminal of `view` with every row above the last `kept`
// blank in `colour`: the rows deleted and blank ones inserted when some are
// kept, the screen cleared otherwise.
void blank_rows_above(const TerminalCaps& caps, const TerminalView& view, TerminalView& trial, uint8_t colour, int kept,
                      std::string& out) {
  copy_view(trial, view);
  set_pen(caps, trial, pen_of(caps, colour), out);
  int blanked = trial.height - kept;
  if (kept > 0 && !caps.il.format.empty()) {
    out += move_to(caps, trial, 0, 0);
    out += counted_move(caps, caps.dl, blanked);
    out += counted_move(caps, caps.il, blanked);
    trial.row = 0;
    trial.column = -1;  // some terminals go to the row's start, some stay
  } else if (trial.row == 0 && trial.column == 0 && !caps.ed.empty()) {
    out += caps.ed;
  } else {
    out += caps.clear;
    trial.row = trial.column = 0;
  }
  for (int row = 0; row < blanked; ++row) {
    uint8_t* have = trial.cells + row * ROW_BYTES;
    for (int column = 0; column < SCREEN_COLS; ++column) {
      have[column * CELL_BYTES] = ' ';
      have[column * CELL_BYTES + 1] = colour;
    }
  }
}


// Fewer bytes than encode_changes would send: the glyphs of the cells it must
// write; for each gap between them, its glyphs (rewritten) or the shortest
// move over it; for a run of blanks of one colour long enough to be erased
// (see erase_blanks), no more than the shortest erase; a byte for getting to
// each row after the first that it writes on, and one more where that row
// starts at its first column and the row before cannot have left the cursor
// there; and the row erases.
size_t changes_at_least(const TerminalCaps& caps, const TerminalView& view, const uint8_t* cells, int rows) {
  size_t bytes = 0, rows_reached = 0, move_right = shortest_move_right(caps);
  // erase_blanks erases a run only when one erase and a step over it are shorter.
  size_t erase_least = format_at_least(caps.ech.format), step = shortest_step_right(caps);
  size_t erased_run = caps.ech.format.empty() || step == SIZE_MAX ? SIZE_MAX : erase_least + step;
  bool cursor_may_be_at_column_0 = true;
  int shown_rows = std::min(rows, view.height);
  for (int row = 0; row < shown_rows; ++row) {
    const uint8_t *want = cells + row * ROW_BYTES, *have = view.cells + row * ROW_BYTES;
    RowChanges changes;
    if (!row_changes(caps, view, want, row, &changes)) continue;
    bool reached = changes.erase || changes.corner_inserted;
    bool starts_at_column_0 = changes.first == 0 && changes.end > 0 && changes.unwritten > 0;
    size_t gap = 0;  // the glyph bytes of the unchanged cells since the last written one
    // The run of erasable blanks of one colour: its bytes, and where its first changed cell is.
    size_t blanks = 0;
    int blank_colour = -1, first_changed = -1;
    int run_end = std::min(changes.end, changes.unwritten);
    if (changes.erase) bytes += caps.el.size();
    for (int column = changes.first; column <= changes.end; ++column) {
      const uint8_t* cell = want + column * CELL_BYTES;
      int colour = column < run_end && erasable_blank(caps, cell) ? cell[1] & DOS_COLOUR_BITS : -1;
      if (colour != blank_colour) {
        bool erasable = first_changed >= 0 && static_cast<size_t>(column - first_changed) > erased_run;
        bytes += erasable ? std::min(blanks, erase_least) : blanks;
        blanks = 0;
        blank_colour = colour;
        first_changed = -1;
      }
      if (column == changes.end) break;
      size_t glyph = caps.glyphs[cell[0]].length;
      if (same_cell(have + column * CELL_BYTES, cell) || column >= changes.unwritten) {
        if (reached) gap += glyph;
        continue;
      }
      size_t written = glyph + std::min(gap, move_right);
      if (blank_colour < 0) {
        bytes += written;
      } else {
        blanks += written;
        if (first_changed < 0) first_changed = column;
      }
      gap = 0;
      reached = true;
    }
    if (reached && rows_reached > 0 && starts_at_column_0 && !cursor_may_be_at_column_0) ++bytes;
    if (reached) cursor_may_be_at_column_0 = changes.first == 0 && (erasable_blank(caps, want) || changes.end == 0);
    rows_reached += reached;
  }
  return bytes + (rows_reached > 0 ? rows_reached - 1 : 0);
}

// The rows the terminal has, only: the rest of the view is never read.
void fill_view(TerminalView& view, uint8_t colour) {
  size_t used = static_cast<size_t>(std::clamp(view.height, 0, MAX_TEXT_ROWS)) * ROW_BYTES;
  for (size_t at = 0; at < used; at += CELL_BYTES) {
    view.cells[at] = ' ';
    view.cells[at + 1] = colour;
  }
}
}  // namespace

void view_forget(TerminalView& view, int width, int height) {
  view.width = width;
  view.height = height;
  fill_view(view, COLOUR_UNKNOWN);
  view.row = view.column = -1;
  view.pen_known = false;
  view.line_drawing = -1;
  view.line_drawing_loaded = false;
}

void encode_move(const TerminalCaps& caps, TerminalView& view, int row, int column, std::string& out) {
  out += move_to(caps, view, row, column);
  view.row = row;
  view.column = column;
}

void encode_default_pen(const TerminalCaps& caps, TerminalView& view, std::string& out) {
  set_pen(caps, view, Pen{}, out);
  set_line_drawing(caps, view, false, out);
}

void encode_clear(const TerminalCaps& caps, TerminalView& view, std::string& out) {
  encode_default_pen(caps, view, out);
  if (caps.clear.empty()) {
    fill_view(view, COLOUR_UNKNOWN);
    return;
  }
  out += caps.clear;
  fill_view(view, COLOUR_DEFAULT);
  view.row = view.column = 0;
}

void encode_frame(const TerminalCaps& caps, FrameEncoder& encoder, const uint8_t* cells, int rows, int cursor_x,
                  int cursor_y, std::string& out) {
  TerminalView& view = encoder.view;
  TerminalView& trial = encoder.trial;
  std::string& trial_out = encoder.trial_out;
  int colour = clear_colour(caps, view, cells, rows);
  int kept = colour < 0 ? rows : kept_rows(view, cells, rows);
  if (kept == rows) {
    encode_changes(caps, view, cells, rows, cursor_x, cursor_y, out);
    return;
  }
  // Or the screen blanked in the commonest blank colour, then the frame:
  // shorter when most cells change.
  trial_out.clear();
  blank_rows_above(caps, view, trial, static_cast<uint8_t>(colour), caps.dl.format.empty() ? 0 : kept, trial_out);
  encode_changes(caps, trial, cells, rows, cursor_x, cursor_y, trial_out);
  // Most new pages: the blanked screen is shorter before the changes are encoded.
  if (trial_out.size() >= changes_at_least(caps, view, cells, rows)) {
    size_t start = out.size();
    encode_changes(caps, view, cells, rows, cursor_x, cursor_y, out);
    if (trial_out.size() >= out.size() - start) return;
    out.resize(start);
  }
  out += trial_out;
  copy_view(view, trial);
}
