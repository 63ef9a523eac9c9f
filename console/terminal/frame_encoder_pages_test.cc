// Seeded pages through the encoder on several kinds of terminal, each frame
// checked against a slow reference that is plainly right: every changed cell
// sent with a cursor address, a reset and its whole pen. Both byte streams
// are decoded by libvterm; the screens must be the same (and the frame's
// own, where the terminal shows every glyph), and the encoder must never
// send more than the reference.
#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console/terminal/frame_encoder.h"
#include "console/terminal/narrow_glyphs.h"
#include "console/terminal/test_caps.h"
#include "tests/harness/decode.h"
#include "tests/harness/screen_grid.h"

namespace {
constexpr int ROWS = PC_TEXT_ROWS;
constexpr uint8_t YELLOW_ON_BLUE = 0x1E, BLACK_ON_GREY = 0x70;
using Cells = std::vector<uint8_t>;

// The usual xterm sequences with ech, and bright colours for text only.
TerminalCaps xterm_like() {
  TerminalCaps caps = xterm_like_caps();
  caps.ech.format = "\x1b[%p1%dX";
  for (int i = 8; i < 16; ++i) caps.setab[i].clear();
  return caps;
}

struct Variant {
  const char* name;
  TerminalCaps caps;
  bool shows_every_glyph;  // UTF-8 and colours: the screen is the frame itself
};

std::vector<Variant> variants() {
  GlyphSource utf8;
  utf8.utf8 = true;
  const char* line_drawing = "qqxxllkkmmjjwwvvttuunn``aa";
  std::vector<Variant> all;
  auto add = [&](const char* name, TerminalCaps caps, bool narrow, bool every_glyph) {
    complete_caps(caps, narrow ? GlyphSource{} : utf8, line_drawing);
    all.push_back({name, caps, every_glyph});
  };
  TerminalCaps caps = xterm_like();
  add("xterm-like", caps, false, true);
  caps.bce = false;
  caps.ech.format = caps.il.format = caps.dl.format = caps.hpa.format = caps.vpa.format = "";
  add("no colour erase, no line or column moves", caps, false, true);
  caps = xterm_like();
  caps.xenl = false;
  caps.ich.format = "\x1b[%p1%d@";
  add("scrolls from the corner, inserts", caps, false, true);
  caps = xterm_like();
  caps.colours = ColourMode::eight;
  caps.enacs = "\x1b)0";
  add("eight colours, narrow glyphs through the line-drawing set", caps, true, false);
  caps = xterm_like();
  caps.colours = ColourMode::none;
  caps.cuf1 = "";
  add("no colours, no step right", caps, false, false);
  return all;
}

// Seeded frames of the kinds the programs show: pages of text with a prompt,
// a panel with a frame, a few cells changed anywhere (any code, any colour,
// blink too), the screen moved up by some rows, one colour blank.
class PageMaker {
 public:
  explicit PageMaker(uint32_t seed) : random_(seed), page_(static_cast<size_t>(ROWS) * ROW_BYTES) { fill(0x07); }

  const Cells& next() {
    switch (pick(6)) {
      case 0:
      case 1:
        text_page();
        break;
      case 2:
        panel();
        break;
      case 3:
        for (int i = 0, n = 1 + pick(12); i < n; ++i) set(pick(ROWS), pick(SCREEN_COLS), pick(256), pick(256));
        break;
      case 4:
        move_up(1 + pick(ROWS - 1));
        break;
      default:
        fill(static_cast<uint8_t>(pick(128)));
    }
    return page_;
  }

 private:
  int pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
  void set(int row, int column, int code, int colour) {
    size_t at = static_cast<size_t>(row) * ROW_BYTES + static_cast<size_t>(column) * CELL_BYTES;
    page_[at] = static_cast<uint8_t>(code);
    page_[at + 1] = static_cast<uint8_t>(colour);
  }
  void fill(uint8_t colour) {
    for (int row = 0; row < ROWS; ++row)
      for (int column = 0; column < SCREEN_COLS; ++column) set(row, column, ' ', colour);
  }
  void text_page() {
    static const char* const words[] = {"hablo", "the", "I", "would have", "-ar", "(1)", "\x82l", "a\xa4o"};
    fill(YELLOW_ON_BLUE);
    for (int row = 0; row < ROWS - 1; ++row) {
      int column = pick(4) == 0 ? 8 * pick(3) : 0, end = pick(10) == 0 ? 0 : 10 + pick(70);
      while (column < end && column < SCREEN_COLS - 1) {
        for (const char* p = words[pick(8)]; *p && column < SCREEN_COLS - 1; ++p) set(row, column++, *p, YELLOW_ON_BLUE);
        column += pick(6) == 0 ? 8 - column % 8 : 1;
      }
    }
    const std::string prompt = "... Press Any Key for More ...ESC to end ...";
    for (size_t i = 0; i < prompt.size(); ++i) set(ROWS - 1, static_cast<int>(i), prompt[i], YELLOW_ON_BLUE);
  }
  void panel() {
    int top = pick(4), left = pick(8), bottom = ROWS - 2 - pick(3), right = SCREEN_COLS - 3 - pick(8);
    for (int row = top; row <= bottom; ++row)
      for (int column = left; column <= right; ++column) {
        bool edge_row = row == top || row == bottom, edge_column = column == left || column == right;
        int code = edge_row && edge_column ? 0xC9 : edge_row ? 0xCD : edge_column ? 0xBA : ' ';
        set(row, column, code, BLACK_ON_GREY);
      }
    for (int row = top + 1; row <= bottom; ++row) set(row, right + 1, 0xDB, 0x10);
    // The shadow's row: full blocks beside cells of their own colour.
    for (int column = left + 1; column <= right + 1; ++column) set(bottom + 1, column, column % 3 ? 0xDB : 'x', 0x10);
    for (int i = 0, n = pick(40); i < n; ++i) set(top + 1, left + 2 + i % (right - left - 3), 'A' + pick(26), 0x74);
  }
  void move_up(int rows) {
    std::copy(page_.begin() + rows * ROW_BYTES, page_.end(), page_.begin());
    for (int row = ROWS - rows; row < ROWS; ++row)
      for (int column = 0; column < SCREEN_COLS; ++column) set(row, column, ' ', YELLOW_ON_BLUE);
  }

  std::mt19937 random_;
  Cells page_;
};

// The reference: each cell whose glyph or colours changed, addressed, reset
// and given its whole pen and set; the bottom right cell, where writing it
// would scroll, written one cell to the left and pushed there by an insert.
struct Reference {
  const TerminalCaps& caps;
  Cells shown;
  bool line_drawing_loaded = false;

  void put_cell(const uint8_t* cell, std::string& out) {
    const Glyph& glyph = caps.glyphs[cell[0]];
    Pen pen = caps.pens[cell[1] & 0x7F];
    if (glyph.reversed) pen.reverse = !pen.reverse;
    if (!glyph.reversed && cell[0] == FULL_BLOCK && pen.foreground >= 0) pen.background = pen.foreground;  // no gap
    out += caps.sgr0;
    if (pen.bold) out += caps.bold;
    if (pen.reverse) out += caps.rev;
    if (pen.foreground >= 0) out += caps.setaf[pen.foreground];
    if (pen.background >= 0) out += caps.setab[pen.background];
    if (glyph.line_drawing && !line_drawing_loaded) out += caps.enacs;
    line_drawing_loaded = line_drawing_loaded || glyph.line_drawing;
    out += glyph.line_drawing ? caps.smacs : caps.rmacs;
    out.append(glyph.bytes, glyph.length);
  }

  std::string frame(const Cells& cells, int cursor_row, int cursor_column) {
    std::string out;
    for (int row = 0; row < ROWS; ++row)
      for (int column = 0; column < SCREEN_COLS; ++column) {
        size_t at = static_cast<size_t>(row) * ROW_BYTES + static_cast<size_t>(column) * CELL_BYTES;
        bool same = shown[at] == cells[at] && shown[at + 1] == (cells[at + 1] & 0x7F);
        if (same) continue;
        bool corner = row == ROWS - 1 && column == SCREEN_COLS - 1 && caps.am && !caps.xenl;
        out += format_common_capability(caps.cup, row, corner ? column - 1 : column);
        put_cell(&cells[at], out);
        if (corner) {
          out += format_common_capability(caps.cup, row, column - 1) + format_common_capability(caps.ich.format, 1, 0);
          put_cell(&cells[at - CELL_BYTES], out);
        }
      }
    for (size_t at = 0; at < cells.size(); at += CELL_BYTES) {
      shown[at] = cells[at];
      shown[at + 1] = cells[at + 1] & 0x7F;
    }
    return out + format_common_capability(caps.cup, cursor_row, cursor_column);
  }
};

struct Emulator {
  VTerm* vterm = vterm_new(ROWS, SCREEN_COLS);
  Emulator() {
    vterm_set_utf8(vterm, 1);
    vterm_screen_reset(vterm_obtain_screen(vterm), 1);
  }
  ~Emulator() { vterm_free(vterm); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
  void feed(const std::string& bytes) { vterm_input_write(vterm, bytes.data(), bytes.size()); }
};

TEST(FrameEncoderPages, SeededPagesShowAsTheReferenceShowsThemInNoMoreBytes) {
  constexpr int PAGES = 300;
  for (const Variant& variant : variants()) {
    auto encoder = std::make_unique<FrameEncoder>();
    view_forget(encoder->view, SCREEN_COLS, ROWS);
    Emulator encoded, referred;
    std::string out;
    encode_clear(variant.caps, encoder->view, out);
    encoded.feed(out);
    Reference reference{variant.caps, Cells(static_cast<size_t>(ROWS) * ROW_BYTES)};
    for (size_t at = 0; at < reference.shown.size(); at += CELL_BYTES) {
      reference.shown[at] = ' ';
      reference.shown[at + 1] = COLOUR_DEFAULT;  // the terminal's own colours: no DOS colour
    }
    referred.feed(variant.caps.clear);
    PageMaker pages(1987);
    size_t encoder_bytes = 0, reference_bytes = 0;
    for (int page = 0; page < PAGES; ++page) {
      const Cells& cells = pages.next();
      int cursor_x = 1 + page % SCREEN_COLS, cursor_y = 1 + page % ROWS;
      out.clear();
      encode_frame(variant.caps, *encoder, cells.data(), ROWS, cursor_x, cursor_y, out);
      std::string slow = reference.frame(cells, cursor_y - 1, cursor_x - 1);
      encoded.feed(out);
      referred.feed(slow);
      encoder_bytes += out.size();
      reference_bytes += slow.size();
      ScreenGrid shown = decode_screen(encoded.vterm);
      std::string differences = describe_differences(decode_screen(referred.vterm), shown);
      ASSERT_EQ(differences, "") << variant.name << ", page " << page;
      if (variant.shows_every_glyph) {
        ScreenGrid frame = grid_from_cells(cells.data(), ROWS);
        for (GridCell& cell : frame.cells) cell.attribute &= 0x7F;
        ASSERT_EQ(describe_differences(frame, shown), "") << variant.name << ", page " << page;
      }
      VTermPos cursor;
      vterm_state_get_cursorpos(vterm_obtain_state(encoded.vterm), &cursor);
      ASSERT_EQ(cursor.row * SCREEN_COLS + cursor.col, (cursor_y - 1) * SCREEN_COLS + cursor_x - 1)
          << variant.name << ", page " << page;
      ASSERT_LE(out.size(), slow.size()) << variant.name << ", page " << page;
    }
    EXPECT_LT(encoder_bytes * 3, reference_bytes) << variant.name << ": far fewer bytes than the reference";
  }
}
}  // namespace
