#include "console/terminal/frame_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/terminal/cursor_moves.h"
#include "console/terminal/row_encoder.h"

namespace {
// `bytes` of cells made blanks of `colour`, thirty-two cells at a time.
void fill_cells(uint8_t* cells, size_t bytes, uint8_t colour) {
  uint8_t pattern[64];
  for (size_t at = 0; at < sizeof pattern; at += CELL_BYTES) {
    pattern[at] = ' ';
    pattern[at + 1] = colour;
  }
  size_t at = 0;
  for (; at + sizeof pattern <= bytes; at += sizeof pattern) std::memcpy(cells + at, pattern, sizeof pattern);
  std::memcpy(cells + at, pattern, bytes - at);
}

// The colour of every one of the cells, blink left out, when they share one; -1 otherwise.
int one_colour(const uint8_t* cells, size_t bytes) {
  uint8_t colour = cells[1] & DOS_COLOUR_BITS;
  uint8_t colours[8] = {}, pattern[8] = {};
  for (int at = 1; at < 8; at += CELL_BYTES) {
    colours[at] = DOS_COLOUR_BITS;
    pattern[at] = colour;
  }
  uint64_t colour_bits, wanted;
  std::memcpy(&colour_bits, colours, sizeof colour_bits);
  std::memcpy(&wanted, pattern, sizeof wanted);
  size_t at = 0;
#if defined(__SSE2__)
  // Sixteen cells at a time: any colour byte that differs fails the whole.
  __m128i colour_lanes = _mm_set1_epi16(static_cast<short>(DOS_COLOUR_BITS << 8));
  __m128i wanted_lanes = _mm_set1_epi16(static_cast<short>(colour << 8));
  for (; at + 2 * sizeof(__m128i) <= bytes; at += 2 * sizeof(__m128i)) {
    const __m128i* sixteen = reinterpret_cast<const __m128i*>(cells + at);
    __m128i differ = _mm_or_si128(_mm_xor_si128(_mm_and_si128(_mm_loadu_si128(sixteen), colour_lanes), wanted_lanes),
                                  _mm_xor_si128(_mm_and_si128(_mm_loadu_si128(sixteen + 1), colour_lanes), wanted_lanes));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) != 0xFFFF) return -1;
  }
#endif
  for (; at + sizeof wanted <= bytes; at += sizeof wanted) {
    uint64_t word;
    std::memcpy(&word, cells + at, sizeof word);
    if ((word & colour_bits) != wanted) return -1;
  }
  for (at += 1; at < bytes; at += CELL_BYTES)
    if ((cells[at] & DOS_COLOUR_BITS) != colour) return -1;
  return colour;
}

bool has_blank(const uint8_t* cells, size_t bytes) {
  for (size_t at = 0; at < bytes; at += CELL_BYTES)
    if (blank(cells[at])) return true;
  return false;
}

void move_to_frame_cursor(const TerminalCaps& caps, TerminalView& view, int rows, int cursor_x, int cursor_y,
                          std::string& out) {
  int shown_rows = std::min(rows, view.height);
  int cursor_row = std::clamp(cursor_y - 1, 0, std::max(0, shown_rows - 1));
  int cursor_column = std::clamp(cursor_x - 1, 0, std::min(SCREEN_COLS, view.width) - 1);
  move_cursor(caps, view, cursor_row, cursor_column, out);
}

void encode_changes(const TerminalCaps& caps, TerminalView& view, const uint8_t* cells, int rows, int cursor_x,
                    int cursor_y, std::string& out) {
  int shown_rows = std::min(rows, view.height);
  for (int row = 0; row < shown_rows; ++row) encode_row(caps, view, cells + row * ROW_BYTES, row, out);
  move_to_frame_cursor(caps, view, rows, cursor_x, cursor_y, out);
}

// The same, from the changes changes_at_least found.
void encode_found_changes(const TerminalCaps& caps, FrameEncoder& encoder, const uint8_t* cells, int rows,
                          int cursor_x, int cursor_y, std::string& out) {
  TerminalView& view = encoder.view;
  int shown_rows = std::min(rows, view.height);
  for (int row = 0; row < shown_rows; ++row)
    if (encoder.row_changed[row]) encode_row_changes(caps, view, cells + row * ROW_BYTES, row, encoder.changes[row], out);
  move_to_frame_cursor(caps, view, rows, cursor_x, cursor_y, out);
}

// The colour a clear could fill the terminal with before the frame: the
// commonest of the frame's blanks, when the terminal fills with the colour
// and is the frame's size (nothing outside the frame may take it); -1
// otherwise.
int clear_colour(const TerminalCaps& caps, const TerminalView& view, const uint8_t* cells, int rows) {
  if (!caps.bce || caps.clear.empty() || view.width != SCREEN_COLS || view.height != rows) return -1;
  size_t used = static_cast<size_t>(rows) * ROW_BYTES;
  // Of one colour, the commonest is that one, or 0 when there is no blank.
  int commonest = one_colour(cells, used);
  if (commonest >= 0 && !has_blank(cells, used)) commonest = 0;
  if (commonest < 0) {
    int counts[128] = {};
    for (size_t at = 0; at < used; at += CELL_BYTES)
      if (blank(cells[at])) ++counts[cells[at + 1] & DOS_COLOUR_BITS];
    commonest = 0;
    for (int colour = 1; colour < 128; ++colour)
      if (counts[colour] > counts[commonest]) commonest = colour;
  }
  return pen_of(caps, static_cast<uint8_t>(commonest)).reverse ? -1 : commonest;
}

// `to` made `from`, but for the rows above `first_row`, which are left as they are.
void copy_view(TerminalView& to, const TerminalView& from, int first_row = 0) {
  int rows = std::clamp(from.height, 0, MAX_TEXT_ROWS) - first_row;
  size_t first = static_cast<size_t>(first_row) * ROW_BYTES;
  if (rows > 0) std::memcpy(to.cells + first, from.cells + first, static_cast<size_t>(rows) * ROW_BYTES);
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
  for (int row = rows - 1; row >= 0; --row, ++kept)
    if (changed_cells(view.cells + row * ROW_BYTES, cells + row * ROW_BYTES, SCREEN_COLS).any()) return kept;
  return kept;
}

// Makes `trial` the terminal of `view` with every row above the last `kept`
// blank in `colour`: the rows deleted and blank ones inserted when some are
// kept, the screen cleared otherwise.
void blank_rows_above(const TerminalCaps& caps, const TerminalView& view, TerminalView& trial, uint8_t colour, int kept,
                      std::string& out) {
  int blanked = view.height - kept;
  copy_view(trial, view, blanked);  // the rows above are filled below
  set_pen(caps, trial, pen_of(caps, colour), out);
  if (kept > 0 && !caps.il.format.empty()) {
    move_cursor(caps, trial, 0, 0, out);
    append_counted(caps, caps.dl, blanked, out);
    append_counted(caps, caps.il, blanked, out);
    trial.row = 0;
    trial.column = -1;  // some terminals go to the row's start, some stay
  } else if (trial.row == 0 && trial.column == 0 && !caps.ed.empty()) {
    out += caps.ed;
  } else {
    out += caps.clear;
    trial.row = trial.column = 0;
  }
  fill_cells(trial.cells, static_cast<size_t>(blanked) * ROW_BYTES, colour);
}


// `text` and each space that text follows: a byte, written or crossed, as
// text is, since erasing one cell never takes less (see erased_run below).
CellMask with_spaces_before_text(const AsciiText& cells) {
  const uint64_t* text = cells.text.bits;
  uint64_t before_text[2] = {text[0] >> 1 | text[1] << 63, text[1] >> 1};
  const uint64_t* spaces = cells.spaces.bits;
  return CellMask{{text[0] | (before_text[0] & spaces[0]), text[1] | (before_text[1] & spaces[1])}};
}

// Fewer bytes than encode_changes would send: the glyphs of the cells it must
// write; for each gap between them, its glyphs (rewritten) or the shortest
// move over it; for a run of blanks of one colour long enough to be erased
// (see erase_blanks), no more than the shortest erase; a byte for getting to
// each row after the first that it writes on, and one more where that row
// starts at its first column and the row before cannot have left the cursor
// there; and the row erases.
// The rows' changes are kept in the encoder for encode_found_changes.
size_t changes_at_least(const TerminalCaps& caps, FrameEncoder& encoder, const uint8_t* cells, int rows) {
  const TerminalView& view = encoder.view;
  size_t bytes = 0, rows_reached = 0, move_right = shortest_move_right(caps);
  // erase_blanks erases a run only when one erase and a step over it are shorter.
  size_t erase_least = erase_at_least(caps), step = shortest_step_right(caps);
  size_t erased_run = caps.ech.format.empty() || step == SIZE_MAX ? SIZE_MAX : erase_least + step;
  bool cursor_may_be_at_column_0 = true;
  int shown_rows = std::min(rows, view.height);
  for (int row = 0; row < shown_rows; ++row) {
    const uint8_t* want = cells + row * ROW_BYTES;
    RowChanges changes;
    encoder.row_changed[row] = row_changes(caps, view, want, row, &changes);
    if (!encoder.row_changed[row]) continue;
    encoder.changes[row] = changes;
    bool reached = changes.erase || changes.corner_inserted;
    bool starts_at_column_0 = changes.first == 0 && changes.end > 0 && changes.unwritten > 0;
    size_t gap = 0;  // the glyph bytes of the unchanged cells since the last written one
    // The run of erasable blanks of one colour: its bytes, and where its first changed cell is.
    size_t blanks = 0;
    int blank_colour = -1, first_changed = -1;
    int run_end = std::min(changes.end, changes.unwritten);
    if (changes.erase) bytes += caps.el.size();
    AsciiText ascii = caps.ascii_as_is ? ascii_text_cells(want, run_end) : AsciiText{};
    CellMask text = erased_run >= 1 ? with_spaces_before_text(ascii) : ascii.text;
    for (int column = changes.first; column <= changes.end; ++column) {
      // ASCII text outside a run of blanks: a byte a cell, written or
      // crossed, counted a run at a time.
      if (blank_colour < 0 && text.has(column)) {
        for (int stop = next_not_in(text, column, run_end); column < stop;) {
          bool written = changes.changed.has(column);
          int to = written ? next_not_in(changes.changed, column, stop) : next_in(changes.changed, column, stop);
          if (written) {
            bytes += static_cast<size_t>(to - column) + std::min(gap, move_right);
            gap = 0;
            reached = true;
          } else if (reached) {
            gap += static_cast<size_t>(to - column);
          }
          column = to;
        }
        --column;  // the loop goes on from the cell after the run
        continue;
      }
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
      if (!changes.changed.has(column) || column >= changes.unwritten) {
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
  fill_cells(view.cells, static_cast<size_t>(std::clamp(view.height, 0, MAX_TEXT_ROWS)) * ROW_BYTES, colour);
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
  move_cursor(caps, view, row, column, out);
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
  if (trial_out.size() >= changes_at_least(caps, encoder, cells, rows)) {
    size_t start = out.size();
    encode_found_changes(caps, encoder, cells, rows, cursor_x, cursor_y, out);
    if (trial_out.size() >= out.size() - start) return;
    out.resize(start);
  }
  out += trial_out;
  copy_view(view, trial);
}
