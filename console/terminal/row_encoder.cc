#include "console/terminal/row_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/terminal/cursor_moves.h"
#include "console/terminal/narrow_glyphs.h"

namespace {
// Four cells at a time: the character bytes, and the colour bytes without blink.
constexpr uint64_t SHOWN_BITS = std::endian::native == std::endian::little ? 0x7FFF7FFF7FFF7FFFull : 0xFF7FFF7FFF7FFF7Full;
constexpr int WORD_CELLS = 4;
constexpr uint64_t CHARACTER_BYTES = 0x00FF00FF00FF00FFull, LANE_LOW_BITS = 0x7FFF7FFF7FFF7FFFull;

uint64_t load_cells(const uint8_t* cells) {
  uint64_t word;
  std::memcpy(&word, cells, sizeof word);
  return word;
}

bool same_cell(const uint8_t* have, const uint8_t* want) {
  return have[1] == (want[1] & DOS_COLOUR_BITS) && (have[0] == want[0] || (blank(have[0]) && blank(want[0])));
}

// Four cells with every character 0 made a blank (32): both are blanks.
uint64_t blanks_as_spaces(uint64_t cells) {
  uint64_t nonzero = ((cells & CHARACTER_BYTES) + CHARACTER_BYTES) & 0x0100010001000100ull;
  return cells | ((~nonzero & 0x0100010001000100ull) >> 3);
}

// The top bit of each lane where both cells' characters are blanks.
uint64_t blank_pairs(uint64_t have, uint64_t want) {
  uint64_t both = (blanks_as_spaces(have) & CHARACTER_BYTES) ^ 0x0020002000200020ull;
  both |= (blanks_as_spaces(want) & CHARACTER_BYTES) ^ 0x0020002000200020ull;
  return ~(((both & LANE_LOW_BITS) + LANE_LOW_BITS) | both) & ~LANE_LOW_BITS;
}

// Which of four cells, one a bit, differ between what the view has and
// what is wanted; nonzero lanes of their difference, but for two blanks of
// one colour whose codes are 0 and 32, which differ by 32 alone.
uint64_t changed_of_four(uint64_t have, uint64_t want) {
  constexpr uint64_t BLANKS_APART = 0x0020002000200020ull;
  uint64_t differ = have ^ (want & SHOWN_BITS);
  uint64_t blank_pair = differ ^ BLANKS_APART;
  uint64_t lanes = (((differ & LANE_LOW_BITS) + LANE_LOW_BITS) | differ) & ~LANE_LOW_BITS;  // each lane's top bit
  uint64_t maybe_blank_pair = ~((((blank_pair & LANE_LOW_BITS) + LANE_LOW_BITS) | blank_pair)) & ~LANE_LOW_BITS;
  if (maybe_blank_pair) lanes &= ~(maybe_blank_pair & blank_pairs(have, want));
  return ((lanes >> 15) * 0x0001000200040008ull) >> 48 & 0xF;
}

#if defined(__SSE2__)
constexpr int SSE_CELLS = 8;

__m128i blanks_as_spaces(__m128i cells) {
  __m128i zero_code = _mm_cmpeq_epi16(_mm_and_si128(cells, _mm_set1_epi16(0x00FF)), _mm_setzero_si128());
  return _mm_or_si128(cells, _mm_and_si128(zero_code, _mm_set1_epi16(' ')));
}

// Whether each of eight cells, a lane each, shows alike: as changed_of_four, in one register.
__m128i same_of_eight(const uint8_t* have, const uint8_t* want) {
  __m128i had = blanks_as_spaces(_mm_loadu_si128(reinterpret_cast<const __m128i*>(have)));
  __m128i wanted = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(want)), _mm_set1_epi16(0x7FFF));
  return _mm_cmpeq_epi16(had, blanks_as_spaces(wanted));
}

// Which of sixteen cells, one a bit, differ.
uint64_t changed_of_sixteen(const uint8_t* have, const uint8_t* want) {
  constexpr int EIGHT = 8 * CELL_BYTES;
  __m128i same = _mm_packs_epi16(same_of_eight(have, want), same_of_eight(have + EIGHT, want + EIGHT));
  return ~static_cast<unsigned>(_mm_movemask_epi8(same)) & 0xFFFF;
}
#endif

// The mask's cells among the first `columns` only.
CellMask first_columns(const CellMask& mask, int columns) {
  uint64_t low = columns >= 64 ? ~0ull : (1ull << std::max(columns, 0)) - 1;
  uint64_t high = columns >= 128 ? ~0ull : columns > 64 ? (1ull << (columns - 64)) - 1 : 0;
  return CellMask{{mask.bits[0] & low, mask.bits[1] & high}};
}

int last_changed(const CellMask& changed) {
  return changed.bits[1] ? 127 - std::countl_zero(changed.bits[1]) : 63 - std::countl_zero(changed.bits[0]);
}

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

// What decides how a cell is drawn, besides its glyph: its colour, how its
// glyph is shown, and whether it is the full block (see cell_pen). Cells
// that look alike are drawn with one pen and set.
int cell_look(const TerminalCaps& caps, const uint8_t* cell) {
  const Glyph& glyph = caps.glyphs[cell[0]];
  return (cell[1] & DOS_COLOUR_BITS) | glyph.reversed << 7 | glyph.line_drawing << 8 | (cell[0] == FULL_BLOCK) << 9;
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

// Writes `count` cells, which all look like the first, at the cursor, which
// is at `row`, `column`: the pen and the set when they change, then the glyphs.
void write_cells(const TerminalCaps& caps, TerminalView& view, const uint8_t* cells, int count, int row, int column,
                 std::string& out) {
  Pen pen = cell_pen(caps, cells);
  if (!view.pen_known || !(view.pen == pen)) set_pen(caps, view, pen, out);
  bool line_drawing = caps.glyphs[cells[0]].line_drawing;
  if (view.line_drawing != line_drawing) set_line_drawing(caps, view, line_drawing, out);
  char bytes[SCREEN_COLS * sizeof Glyph::bytes];
  size_t length = 0;
  int i = 0;
#if defined(__SSE2__)
  // Sixteen cells of printable ASCII at a time, where the terminal takes it as it is.
  for (; caps.ascii_as_is && i + 16 <= count; i += 16, length += 16) {
    const __m128i* sixteen = reinterpret_cast<const __m128i*>(cells + i * CELL_BYTES);
    __m128i codes = _mm_packus_epi16(_mm_and_si128(_mm_loadu_si128(sixteen), _mm_set1_epi16(0x00FF)),
                                     _mm_and_si128(_mm_loadu_si128(sixteen + 1), _mm_set1_epi16(0x00FF)));
    __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(codes, _mm_set1_epi8(0x1F)), _mm_cmplt_epi8(codes, _mm_set1_epi8(0x7F)));
    if (_mm_movemask_epi8(printable) != 0xFFFF) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + length), codes);
  }
  // Then eight at a time.
  for (; caps.ascii_as_is && i + SSE_CELLS <= count; i += SSE_CELLS, length += SSE_CELLS) {
    __m128i eight = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + i * CELL_BYTES)),
                                  _mm_set1_epi16(0x00FF));
    __m128i printable =
        _mm_and_si128(_mm_cmpgt_epi16(eight, _mm_set1_epi16(0x1F)), _mm_cmplt_epi16(eight, _mm_set1_epi16(0x7F)));
    if (_mm_movemask_epi8(printable) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + length), _mm_packus_epi16(eight, eight));
  }
#endif
  for (; i < count; ++i) {
    const Glyph& glyph = caps.glyphs[cells[i * CELL_BYTES]];
    std::memcpy(bytes + length, glyph.bytes, sizeof glyph.bytes);
    length += glyph.length;
  }
  out.append(bytes, length);
  advance_cursor(caps, view, row, column + count - 1);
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
  int from = view.column;
  int rewrite = view.row == row && from >= 0 && from < column ? rewrite_cost(caps, view, want, from, column) : -1;
  // No move forward is shorter than one step.
  size_t shortest = caps.cuf1.empty() ? SIZE_MAX : caps.cuf1.size();
  bool rewritten = rewrite >= 0 && static_cast<size_t>(rewrite) <= shortest;
  if (!rewritten) {
    size_t start = out.size();
    append_cheapest_move(caps, view.row, view.column, row, column, out);
    size_t move = out.size() - start;
    rewritten = rewrite >= 0 && (move == 0 || static_cast<size_t>(rewrite) <= move);
    if (rewritten) out.resize(start);
  }
  if (rewritten) {
    write_cells(caps, view, want + from * CELL_BYTES, column - from, row, from, out);
    return;
  }
  view.row = row;
  view.column = column;
}

// Where the row's closing run of blanks of `colour` starts, eight or four
// cells at a time where it can; the first eight that are not all such
// blanks tell where it starts by how many of their last ones are.
int closing_blanks_start(const uint8_t* want, uint8_t colour) {
  int tail = SCREEN_COLS - 1;
#if defined(__SSE2__)
  __m128i eight_blanks = _mm_set1_epi16(static_cast<short>(' ' | colour << 8));
  for (; tail >= SSE_CELLS + 1; tail -= SSE_CELLS) {
    __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(want + (tail - SSE_CELLS) * CELL_BYTES));
    __m128i shown = blanks_as_spaces(_mm_and_si128(cells, _mm_set1_epi16(0x7FFF)));
    auto alike = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(shown, eight_blanks)));
    if (alike != 0xFFFF) return tail - std::countl_one(alike << 16) / CELL_BYTES;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t four_blanks = (' ' | uint64_t{colour} << 8) * 0x0001000100010001ull;
    while (tail >= WORD_CELLS + 1 &&
           blanks_as_spaces(load_cells(want + (tail - WORD_CELLS) * CELL_BYTES) & SHOWN_BITS) == four_blanks)
      tail -= WORD_CELLS;
  }
  while (tail > 0 && blank(want[(tail - 1) * CELL_BYTES]) &&
         (want[(tail - 1) * CELL_BYTES + 1] & DOS_COLOUR_BITS) == colour)
    --tail;
  return tail;
}

// Where the row's closing run of blanks of one colour can be erased, rather
// than written, from; SCREEN_COLS when nowhere.
int erase_start(const TerminalCaps& caps, const TerminalView& view, const uint8_t* want, const CellMask& changed,
                int first, int last) {
  const uint8_t* end = want + (SCREEN_COLS - 1) * CELL_BYTES;
  if (!caps.bce || caps.el.empty() || view.width != SCREEN_COLS || !blank(end[0])) return SCREEN_COLS;
  uint8_t colour = end[1] & DOS_COLOUR_BITS;
  if (pen_of(caps, colour).reverse) return SCREEN_COLS;  // erasing fills with the colour, never reversed
  int tail = closing_blanks_start(want, colour);
  int from = next_in(changed, std::max(tail, first), last + 1);
  return from <= last && last - from + 1 > static_cast<int>(caps.el.size()) ? from : SCREEN_COLS;
}

// Whether erase_blanks may erase from `column`: an erasable blank with
// another of its colour after it before `end`. One cell is never worth an
// erase, which takes a byte or more and a step over it besides.
bool may_erase(const TerminalCaps& caps, const uint8_t* cell, int column, int end) {
  return erasable_blank(caps, cell) && column + 1 < end && blank(cell[CELL_BYTES]) &&
         (cell[CELL_BYTES + 1] & DOS_COLOUR_BITS) == (cell[1] & DOS_COLOUR_BITS);
}

// Erases the run of blanks of one colour from `column`, where the cursor is,
// to `end` at most, when one erase and a move over them is shorter than
// writing them; how many cells it erased, 0 when none.
int erase_blanks(const TerminalCaps& caps, TerminalView& view, const uint8_t* want, int column, int end,
                 std::string& out) {
  const uint8_t* cell = want + column * CELL_BYTES;
  if (!may_erase(caps, cell, column, end)) return 0;
  uint8_t colour = cell[1] & DOS_COLOUR_BITS;
  int run = 1;
  while (column + run < end && blank(cell[run * CELL_BYTES]) &&
         (cell[run * CELL_BYTES + 1] & DOS_COLOUR_BITS) == colour)
    ++run;
  size_t erase = counted_length(caps, caps.ech, run), over = steps_length(caps, caps.cuf1, caps.cuf, run);
  bool shorter = erase != 0 && over != SIZE_MAX && erase + over < static_cast<size_t>(run);
  if (!shorter) return 0;
  set_pen(caps, view, pen_of(caps, colour), out);
  append_counted(caps, caps.ech, run, out);
  return run;
}

// Which cells are drawn just as the cell before them, a bit each: `ascii`,
// printable ASCII in the colour of the cell before; `text`, those of them
// that are no blank. Where the terminal shows ASCII as it is, spans of them
// are crossed without a look at their glyphs.
struct AsciiRuns {
  CellMask ascii, text;
};

AsciiRuns ascii_runs(const uint8_t* want, int columns) {
  AsciiRuns runs;
  int column = 0;
#if defined(__SSE2__)
  for (; column < columns && column + SSE_CELLS <= SCREEN_COLS; column += SSE_CELLS) {
    const uint8_t* cells = want + column * CELL_BYTES;
    __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
    __m128i before = column == 0 ? _mm_slli_si128(eight, CELL_BYTES)
                                 : _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells - CELL_BYTES));
    __m128i colour_bits = _mm_set1_epi16(0x7F00), codes = _mm_and_si128(eight, _mm_set1_epi16(0x00FF));
    __m128i same_colour = _mm_cmpeq_epi16(_mm_and_si128(eight, colour_bits), _mm_and_si128(before, colour_bits));
    __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(codes, _mm_set1_epi16(0x1F)), _mm_cmplt_epi16(codes, _mm_set1_epi16(0x7F)));
    __m128i ascii = _mm_and_si128(printable, same_colour);
    __m128i text = _mm_andnot_si128(_mm_cmpeq_epi16(codes, _mm_set1_epi16(' ')), ascii);
    auto bits = [](__m128i lanes) {
      return uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(lanes, _mm_setzero_si128()))) & 0xFF};
    };
    runs.ascii.bits[column >> 6] |= bits(ascii) << (column & 63);
    runs.text.bits[column >> 6] |= bits(text) << (column & 63);
  }
#endif
  for (column = std::max(column, 1); column < columns; ++column) {
    const uint8_t* cell = want + column * CELL_BYTES;
    bool ascii = cell[0] >= ' ' && cell[0] < 0x7F && (cell[1] & DOS_COLOUR_BITS) == (cell[-1] & DOS_COLOUR_BITS);
    if (ascii) runs.ascii.bits[column >> 6] |= 1ull << (column & 63);
    if (ascii && cell[0] != ' ') runs.text.bits[column >> 6] |= 1ull << (column & 63);
  }
  runs.ascii = first_columns(runs.ascii, columns);  // the last eight may reach past them
  runs.text = first_columns(runs.text, columns);
  runs.ascii.bits[0] &= ~1ull;  // the first cell has none before it
  runs.text.bits[0] &= ~1ull;
  return runs;
}

// The changed text in runs, with each lone unchanged cell between two of
// them that shows as ASCII in their colour (most often a space between two
// words): write_span rewrites such a cell, its one byte being never more
// than a step over it, so it crosses the cell with the runs on either side.
CellMask text_and_lone_gaps(const CellMask& changed, const AsciiRuns& runs) {
  const uint64_t text[2] = {changed.bits[0] & runs.text.bits[0], changed.bits[1] & runs.text.bits[1]};
  const uint64_t text_before[2] = {text[0] << 1, text[1] << 1 | text[0] >> 63};
  const uint64_t text_after[2] = {text[0] >> 1 | text[1] << 63, text[1] >> 1};
  CellMask crossed;
  for (int half = 0; half < 2; ++half)
    crossed.bits[half] =
        text[half] | (~changed.bits[half] & runs.ascii.bits[half] & text_before[half] & text_after[half]);
  return crossed;
}

// Writes from `column`, where the cursor is, a span of cells that look
// alike: the changed ones, and the unchanged ones between them where
// rewriting them takes no more than a step over them (as reach decides).
// It ends at `end`, before a blank that may be erased, or where reach must
// decide; how many cells it wrote. Where the span is plain ASCII, its runs
// (`changed_text`: as text_and_lone_gaps gives them) are crossed whole.
int write_span(const TerminalCaps& caps, TerminalView& view, const uint8_t* want, int row, int column, int end,
               const CellMask& changed, const AsciiRuns& runs, const CellMask& changed_text, std::string& out) {
  constexpr int LONGEST_REWRITE = 16;
  int look = cell_look(caps, want + column * CELL_BYTES);
  bool in_runs = caps.ascii_as_is && (look >> 7) == 0;  // no set, not reversed: as ASCII is
  size_t step = caps.cuf1.empty() ? SIZE_MAX : caps.cuf1.size();
  int after = column + 1;
  while (after < end) {
    const uint8_t* cell = want + after * CELL_BYTES;
    if (changed.has(after)) {
      int past_run = in_runs ? next_not_in(changed_text, after, end) : after;
      if (past_run > after) {
        after = past_run;
        continue;
      }
      if (cell_look(caps, cell) != look || may_erase(caps, cell, after, end)) break;
      ++after;
      continue;
    }
    int next = next_in(changed, after, end);
    if (next == end || next - after > LONGEST_REWRITE) break;
    if (in_runs && next_not_in(runs.ascii, after, next) == next) {  // alike, a byte each
      if (static_cast<size_t>(next - after) > step) break;
      after = next;
      continue;
    }
    size_t cost = 0;
    bool alike = true;
    for (int gap = after; gap < next && alike && cost <= step; ++gap, cell += CELL_BYTES) {
      alike = cell_look(caps, cell) == look;
      cost += caps.glyphs[cell[0]].length;
    }
    if (!alike || cost > step) break;
    after = next;
  }
  write_cells(caps, view, want + column * CELL_BYTES, after - column, row, column, out);
  return after - column;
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
  move_cursor(caps, view, row, corner - 1, out);
  write_cells(caps, view, corner_cell, 1, row, corner - 1, out);
  move_cursor(caps, view, row, corner - 1, out);
  bool insert_mode = caps.ich1.empty() && caps.ich.format.empty();
  out += insert_mode ? caps.smir : !caps.ich1.empty() ? caps.ich1 : counted_string(caps, caps.ich, 1);
  write_cells(caps, view, corner_cell - CELL_BYTES, 1, row, corner - 1, out);
  if (insert_mode) out += caps.rmir;
}

// Whether erasing the row from its last cell fills that cell as `want` has it.
bool erase_fills_last(const TerminalCaps& caps, const uint8_t* want) {
  const uint8_t* end = want + (SCREEN_COLS - 1) * CELL_BYTES;
  return caps.bce && !caps.el.empty() && blank(end[0]) && !pen_of(caps, end[1]).reverse;
}

// Erases the row from `column` in the colour of its last cell.
void erase_rest(const TerminalCaps& caps, TerminalView& view, const uint8_t* want, int row, int column,
                std::string& out) {
  move_cursor(caps, view, row, column, out);
  set_pen(caps, view, pen_of(caps, want[(SCREEN_COLS - 1) * CELL_BYTES + 1]), out);
  out += caps.el;
}

// The view's row after the row's bytes: as `want` has it, but for a bottom
// right cell left as it was.
void show_in_view(TerminalView& view, const uint8_t* want, int row, const RowChanges& changes) {
  uint8_t* have = view.cells + row * ROW_BYTES;
  int columns = std::min(SCREEN_COLS, view.width);
  if (!changes.corner_inserted && !changes.erase) columns = std::min(columns, changes.unwritten);
  int column = 0;
#if defined(__SSE2__)
  for (; column + SSE_CELLS <= columns; column += SSE_CELLS) {
    __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(want + column * CELL_BYTES));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(have + column * CELL_BYTES), _mm_and_si128(cells, _mm_set1_epi16(0x7FFF)));
  }
#endif
  for (; column + WORD_CELLS <= columns; column += WORD_CELLS) {
    uint64_t shown = load_cells(want + column * CELL_BYTES) & SHOWN_BITS;
    std::memcpy(have + column * CELL_BYTES, &shown, sizeof shown);
  }
  for (; column < columns; ++column) {
    have[column * CELL_BYTES] = want[column * CELL_BYTES];
    have[column * CELL_BYTES + 1] = want[column * CELL_BYTES + 1] & DOS_COLOUR_BITS;
  }
}
}  // namespace

AsciiText ascii_text_cells(const uint8_t* want, int columns) {
  AsciiText cells;
  int column = 0;
#if defined(__SSE2__)
  for (; column < columns && column + SSE_CELLS <= SCREEN_COLS; column += SSE_CELLS) {
    __m128i codes = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(want + column * CELL_BYTES)),
                                  _mm_set1_epi16(0x00FF));
    __m128i text =
        _mm_and_si128(_mm_cmpgt_epi16(codes, _mm_set1_epi16(' ')), _mm_cmplt_epi16(codes, _mm_set1_epi16(0x7F)));
    __m128i spaces = _mm_cmpeq_epi16(codes, _mm_set1_epi16(' '));
    auto eight = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(text, spaces)));
    cells.text.bits[column >> 6] |= uint64_t{eight & 0xFF} << (column & 63);
    cells.spaces.bits[column >> 6] |= uint64_t{eight >> 8} << (column & 63);
  }
#endif
  for (; column < columns; ++column) {
    uint8_t code = want[column * CELL_BYTES];
    if (code > ' ' && code < 0x7F) cells.text.bits[column >> 6] |= 1ull << (column & 63);
    if (code == ' ') cells.spaces.bits[column >> 6] |= 1ull << (column & 63);
  }
  cells.text = first_columns(cells.text, columns);  // the last eight may reach past them
  cells.spaces = first_columns(cells.spaces, columns);
  return cells;
}

CellMask changed_cells(const uint8_t* have, const uint8_t* want, int columns) {
  CellMask changed;
  int column = 0;
#if defined(__SSE2__)
  // Sixteen at a time, which never straddle the mask's two words.
  for (; column + 2 * SSE_CELLS <= columns; column += 2 * SSE_CELLS)
    changed.bits[column >> 6] |= changed_of_sixteen(have + column * CELL_BYTES, want + column * CELL_BYTES)
                                 << (column & 63);
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; column + WORD_CELLS <= columns; column += WORD_CELLS) {
      uint64_t differ = changed_of_four(load_cells(have + column * CELL_BYTES), load_cells(want + column * CELL_BYTES));
      changed.bits[column >> 6] |= differ << (column & 63);
    }
  }
  for (; column < columns; ++column)
    if (!same_cell(have + column * CELL_BYTES, want + column * CELL_BYTES))
      changed.bits[column >> 6] |= 1ull << (column & 63);
  return changed;
}


void move_cursor(const TerminalCaps& caps, TerminalView& view, int row, int column, std::string& out) {
  append_cheapest_move(caps, view.row, view.column, row, column, out);
  view.row = row;
  view.column = column;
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

bool row_changes(const TerminalCaps& caps, const TerminalView& view, const uint8_t* want, int row,
                 RowChanges* changes) {
  int columns = std::min(SCREEN_COLS, view.width);
  CellMask changed = changed_cells(view.cells + row * ROW_BYTES, want, columns);
  if (!changed.any()) return false;
  int first = next_in(changed, 0, columns), last = last_changed(changed);
  int erase_from = erase_start(caps, view, want, changed, first, last);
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
  changes->changed = changed;
  changes->first = first;
  changes->end = std::min(last + 1, erase_from);
  changes->unwritten = corner_changes ? view.width - (corner_inserted ? 2 : 1) : SCREEN_COLS;
  changes->corner_inserted = corner_inserted;
  changes->erase = erase_from < SCREEN_COLS;
  return true;
}

void encode_row(const TerminalCaps& caps, TerminalView& view, const uint8_t* want, int row, std::string& out) {
  RowChanges changes;
  if (row_changes(caps, view, want, row, &changes)) encode_row_changes(caps, view, want, row, changes, out);
}

void encode_row_changes(const TerminalCaps& caps, TerminalView& view, const uint8_t* want, int row,
                        const RowChanges& changes, std::string& out) {
  int end = std::min(changes.end, changes.unwritten);
  AsciiRuns runs = caps.ascii_as_is ? ascii_runs(want, end) : AsciiRuns{};
  CellMask changed_text = text_and_lone_gaps(changes.changed, runs);
  for (int column = next_in(changes.changed, changes.first, end); column < end;) {
    if (view.row != row || view.column != column) reach(caps, view, want, row, column, out);
    int done = erase_blanks(caps, view, want, column, end, out);
    if (done == 0) done = write_span(caps, view, want, row, column, end, changes.changed, runs, changed_text, out);
    column = next_in(changes.changed, column + done, end);
  }
  if (changes.corner_inserted) insert_into_corner(caps, view, want, row, out);
  if (changes.erase) erase_rest(caps, view, want, row, changes.end, out);
  show_in_view(view, want, row, changes);
}
