// The encoder's frames are checked as a terminal shows them: every byte is
// fed to libvterm, whose screen and cursor must be the frame's, within a
// budget of bytes. Exact bytes are pinned only for the rules that are
// policies: colours sent only when they change, the bottom right cell never
// written where that would scroll, the line-drawing set loaded before use.
#include "console/terminal/frame_encoder.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console/terminal/test_caps.h"
#include "tests/harness/decode.h"
#include "tests/harness/screen_grid.h"

namespace {
constexpr uint8_t YELLOW_ON_BLUE = 0x1E, WHITE_ON_RED = 0x4F, GREY = 0x07;

GlyphSource utf8_source() {
  GlyphSource source;
  source.utf8 = true;
  return source;
}

// An 80-column colour terminal, described as the common ones are.
TerminalCaps colour_terminal() {
  TerminalCaps caps = xterm_like_caps();
  complete_caps(caps, utf8_source(), "");
  return caps;
}

// A terminal that takes 24-bit colour: the PC's own RGB colours.
TerminalCaps direct_colour_terminal() {
  TerminalCaps caps = colour_terminal();
  load_direct_colours(caps);
  complete_caps(caps, utf8_source(), "");
  return caps;
}

using Cells = std::vector<uint8_t>;

Cells blank_cells(uint8_t colour, int rows = PC_TEXT_ROWS) {
  Cells cells(static_cast<size_t>(rows) * ROW_BYTES);
  for (size_t at = 0; at < cells.size(); at += CELL_BYTES) {
    cells[at] = ' ';
    cells[at + 1] = colour;
  }
  return cells;
}

void put(Cells& cells, int row, int column, const std::string& text, uint8_t colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    size_t at = static_cast<size_t>(row) * ROW_BYTES + (static_cast<size_t>(column) + i) * CELL_BYTES;
    cells[at] = static_cast<uint8_t>(text[i]);
    cells[at + 1] = colour;
  }
}

// A terminal that shows `before` (drawn on a cleared screen), the cursor at
// the top left: the encoder's view of it, and libvterm, fed every byte sent.
struct Terminal {
  TerminalCaps caps;
  std::unique_ptr<FrameEncoder> encoder = std::make_unique<FrameEncoder>();
  TerminalView* view = &encoder->view;
  VTerm* emulator;

  Terminal(const TerminalCaps& c, const Cells& before, int width = SCREEN_COLS, int height = PC_TEXT_ROWS)
      : caps(c), emulator(vterm_new(height, width)) {
    vterm_set_utf8(emulator, 1);
    vterm_screen_reset(vterm_obtain_screen(emulator), 1);
    view_forget(*view, width, height);
    std::string out;
    encode_clear(caps, *view, out);
    encode_frame(caps, *encoder, before.data(), PC_TEXT_ROWS, 1, 1, out);
    feed(out);
  }
  ~Terminal() { vterm_free(emulator); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void feed(const std::string& bytes) { vterm_input_write(emulator, bytes.data(), bytes.size()); }
  std::string show(const Cells& after, int cursor_x = 1, int cursor_y = 1) {
    std::string out;
    encode_frame(caps, *encoder, after.data(), PC_TEXT_ROWS, cursor_x, cursor_y, out);
    feed(out);
    // Tab stops are the user's to set: a move by them could land anywhere.
    EXPECT_EQ(out.find('\t'), std::string::npos) << "a move by tab stops";
    return out;
  }
};

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The frame as the terminal must show it: each cell's glyph and colours,
// blink left out (it is not shown).
ScreenGrid frame_grid(const Cells& cells) {
  ScreenGrid grid = grid_from_cells(cells.data(), PC_TEXT_ROWS);
  for (GridCell& cell : grid.cells) cell.attribute &= 0x7F;
  return grid;
}

// That `terminal` shows `frame` with the cursor at `cursor_x`, `cursor_y`
// after `sent`, which took at most `budget` bytes.
::testing::AssertionResult shows(Terminal& terminal, const ScreenGrid& frame, const std::string& sent, size_t budget,
                                 int cursor_x = 1, int cursor_y = 1) {
  std::string differences = describe_differences(frame, decode_screen(terminal.emulator));
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(terminal.emulator), &cursor);
  if (!differences.empty()) return ::testing::AssertionFailure() << "the terminal shows another screen\n" << differences;
  if (cursor.row != cursor_y - 1 || cursor.col != cursor_x - 1)
    return ::testing::AssertionFailure() << "the cursor is at column " << cursor.col + 1 << ", row " << cursor.row + 1;
  if (sent.size() > budget)
    return ::testing::AssertionFailure() << sent.size() << " bytes, more than the " << budget << " it takes";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult shows(Terminal& terminal, const Cells& frame, const std::string& sent, size_t budget,
                                 int cursor_x = 1, int cursor_y = 1) {
  return shows(terminal, frame_grid(frame), sent, budget, cursor_x, cursor_y);
}

TEST(FrameEncoder, SendsOnlyTheChangedCellsWithTheCheapestMoves) {
  Cells before = blank_cells(YELLOW_ON_BLUE);
  put(before, 0, 0, "line one", YELLOW_ON_BLUE);
  put(before, 1, 0, "line two", YELLOW_ON_BLUE);
  struct Case {
    const char* name;
    int row, column;  // where the change goes
    const char* text;
    int cursor_x, cursor_y;
    size_t budget;
  } cases[] = {
      {"nothing changed", 0, 0, "line one", 1, 1, 0},
      {"only the cursor", 0, 0, "line one", 6, 1, 4},          // a move right by a count
      {"a cell far along the row", 0, 40, "x", 1, 1, 7},       // moved to, then back by a return
      {"the next row's start", 1, 0, "LINE", 1, 2, 6},         // a line feed
      {"a row far down", 20, 10, "far", 1, 1, 14},             // a cursor address, then home
      {"back along the row", 0, 1, "I", 1, 1, 3},              // the cell before rewritten
  };
  for (const Case& c : cases) {
    Terminal terminal(colour_terminal(), before);
    Cells after = before;
    put(after, c.row, c.column, c.text, YELLOW_ON_BLUE);
    std::string sent = terminal.show(after, c.cursor_x, c.cursor_y);
    EXPECT_TRUE(shows(terminal, after, sent, c.budget, c.cursor_x, c.cursor_y)) << c.name;
  }
}

TEST(FrameEncoder, RewritesUnchangedCellsWhenThatIsShorterThanMovingOverThem) {
  Cells before = blank_cells(YELLOW_ON_BLUE);
  put(before, 0, 0, "abcdefghijkl", YELLOW_ON_BLUE);
  Cells after = before;
  put(after, 0, 0, "A", YELLOW_ON_BLUE);
  put(after, 0, 3, "D", YELLOW_ON_BLUE);   // two cells between: rewritten
  put(after, 0, 10, "K", YELLOW_ON_BLUE);  // six between: moved over
  Terminal terminal(colour_terminal(), before);
  std::string sent = terminal.show(after);
  EXPECT_TRUE(shows(terminal, after, sent, 10));  // "AbcD", a move of six, "K", a return
}

// A span crosses a lone unchanged cell between two changed words only when
// it shows in the words' colour: here the cell, and the word after it, are red.
TEST(FrameEncoder, LoneUnchangedCellOfAnotherColourBetweenTwoWordsKeepsItsColour) {
  Cells before = blank_cells(YELLOW_ON_BLUE);
  put(before, 0, 5, " ", WHITE_ON_RED);
  Cells after = before;
  put(after, 0, 1, "word", YELLOW_ON_BLUE);
  put(after, 0, 6, "next", WHITE_ON_RED);
  Terminal terminal(colour_terminal(), before);
  std::string sent = terminal.show(after);
  EXPECT_TRUE(shows(terminal, after, sent, 40));
}

TEST(FrameEncoder, SetsColoursOnlyWhenTheyChange) {
  Cells before = blank_cells(GREY);
  Cells after = before;
  put(after, 0, 0, "ab", YELLOW_ON_BLUE);
  put(after, 0, 2, "cd", YELLOW_ON_BLUE | 0x80);  // blinking: shown as it is without
  put(after, 0, 4, "e", 0x1F);                    // the foreground only
  put(after, 0, 5, "f", WHITE_ON_RED);            // the background only
  struct Case {
    const char* name;
    TerminalCaps caps;
    std::string bytes;
  } cases[] = {
      {"palette", colour_terminal(), "\x1b[93m\x1b[44mabcd\x1b[97me\x1b[41mf\r"},
      // Both colours in one sequence where both change.
      {"RGB", direct_colour_terminal(),
       "\x1b[38;2;255;255;85;48;2;0;0;170mabcd\x1b[38;2;255;255;255me\x1b[48;2;170;0;0mf\r"},
  };
  for (const Case& c : cases) {
    Terminal terminal(c.caps, before);
    std::string sent = terminal.show(after);
    EXPECT_EQ(sent, c.bytes) << c.name;
    // The same frame again: nothing to send.
    EXPECT_EQ(terminal.show(after), "") << c.name;
  }
}

TEST(FrameEncoder, EightColourTerminalShowsBrightAsBold) {
  TerminalCaps caps = colour_terminal();
  caps.colours = ColourMode::eight;
  complete_caps(caps, utf8_source(), "");
  Cells after = blank_cells(GREY);
  put(after, 0, 0, "a", YELLOW_ON_BLUE);
  put(after, 0, 1, "b", 0x16);  // brown on blue: bold must go
  Terminal terminal(caps, blank_cells(GREY));
  std::string sent = terminal.show(after);
  EXPECT_TRUE(shows(terminal, after, sent, 30));
}

TEST(FrameEncoder, ErasesARowsClosingBlanksOnlyWhereTheTerminalFillsThemWithTheColour) {
  Cells before = blank_cells(YELLOW_ON_BLUE);
  put(before, 0, 0, std::string(60, 'x'), YELLOW_ON_BLUE);
  for (int row = 1; row < PC_TEXT_ROWS; ++row) put(before, row, 0, "a row that stays", YELLOW_ON_BLUE);
  Cells after = before;
  put(after, 0, 0, "short" + std::string(55, ' '), YELLOW_ON_BLUE);
  TerminalCaps no_bce = colour_terminal();
  no_bce.bce = false;
  struct Case {
    const char* name;
    TerminalCaps caps;
    int width;
    bool erases;
    size_t budget;
  } cases[] = {
      {"erase with the colour", colour_terminal(), 80, true, 9},
      {"no colour erase: blanks written", no_bce, 80, false, 61},
      {"wider terminal: the erase would reach past the screen", colour_terminal(), 100, false, 61},
  };
  for (const Case& c : cases) {
    Terminal terminal(c.caps, before, c.width);
    std::string sent = terminal.show(after);
    EXPECT_TRUE(shows(terminal, after, sent, c.budget)) << c.name;
    EXPECT_EQ(sent.find(c.caps.el) != std::string::npos, c.erases) << c.name;
  }

  // Closing blanks of two colours: only the last colour's run is erased.
  Cells two_colours = after;
  put(two_colours, 0, 5, std::string(30, ' '), WHITE_ON_RED);
  TerminalCaps no_lines = colour_terminal();  // where replacing the row would be shorter
  no_lines.il.format = no_lines.dl.format = "";
  Terminal terminal(no_lines, before);
  std::string sent = terminal.show(two_colours);
  EXPECT_TRUE(shows(terminal, two_colours, sent, 59));
  EXPECT_EQ(occurrences(sent, no_lines.el), 1u) << "only the last colour's run erased";
}

TEST(FrameEncoder, NoByteOfTheCellsReachesTheTerminalAsAControlCode) {
  for (bool utf8 : {true, false}) {
    TerminalCaps caps = colour_terminal();
    complete_caps(caps, utf8 ? utf8_source() : GlyphSource{}, "qqxxllkkmmjjaa00");
    Cells after = blank_cells(GREY);
    for (int code = 0; code < 256; ++code) after[static_cast<size_t>(code) * CELL_BYTES] = static_cast<uint8_t>(code);
    std::string out = Terminal(caps, blank_cells(YELLOW_ON_BLUE)).show(after);
    // What the encoder itself sends: escape sequences, CR, LF and backspace.
    for (size_t i = 0; i < out.size(); ++i) {
      unsigned char byte = static_cast<unsigned char>(out[i]);
      unsigned char next = i + 1 < out.size() ? static_cast<unsigned char>(out[i + 1]) : 0;
      bool control = (byte < 0x20 && byte != 0x1b && byte != '\r' && byte != '\n' && byte != '\b') || byte == 0x7f ||
                     (byte == 0xc2 && next >= 0x80 && next <= 0x9f);
      EXPECT_FALSE(control) << "byte " << int(byte) << " at " << i << (utf8 ? " in UTF-8" : " narrow");
    }
  }
}

TEST(FrameEncoder, NarrowGlyphsUseTheLineDrawingSetWhereThereIsOne) {
  Cells after = blank_cells(GREY);
  put(after, 0, 0, "\xc4\xc4" "A\xb3", GREY);  // two horizontal lines, a letter, a vertical line
  ScreenGrid stand_ins = frame_grid(after);
  put_utf8(stand_ins, 1, 1, "--A|", GREY);
  struct Case {
    const char* name;
    const char* smacs;
    ScreenGrid shown;
    size_t budget;
  } cases[] = {
      {"line-drawing set", "\x1b(0", frame_grid(after), 14},  // the set's q and x, out for the A
      {"none: ASCII", "", stand_ins, 5},
  };
  for (const Case& c : cases) {
    TerminalCaps caps = colour_terminal();
    caps.smacs = c.smacs;
    complete_caps(caps, GlyphSource{}, "qqxx");
    Terminal terminal(caps, blank_cells(GREY));
    std::string sent = terminal.show(after);
    EXPECT_TRUE(shows(terminal, c.shown, sent, c.budget)) << c.name;
  }
}

TEST(FrameEncoder, ErasesARunOfBlanksWhereThatIsShorterThanWritingThem) {
  auto counted_erase = [](int n) { return "\x1b[" + std::to_string(n) + "X"; };
  TerminalCaps erases = colour_terminal();
  erases.ech.format = "\x1b[%p1%dX";
  TerminalCaps no_bce = erases;
  no_bce.bce = false;
  struct Case {
    const char* name;
    TerminalCaps caps;
    int blanks;
    const char* after_blanks;  // the text after them, changed too unless "end"
    bool erased;
    size_t budget;
  } cases[] = {
      {"a long run: erased", erases, 30, "end", true, 9},
      {"erased, then moved over", erases, 30, "END", true, 17},
      {"a short run: written", erases, 8, "end", false, 12},
      {"no colour erase: written", no_bce, 30, "end", false, 34},
  };
  for (const Case& c : cases) {
    Cells before = blank_cells(YELLOW_ON_BLUE), after = before;
    put(before, 0, 0, "abc" + std::string(static_cast<size_t>(c.blanks), 'x') + "end", YELLOW_ON_BLUE);
    put(after, 0, 0, "abc" + std::string(static_cast<size_t>(c.blanks), ' ') + c.after_blanks, YELLOW_ON_BLUE);
    Terminal terminal(c.caps, before);
    std::string sent = terminal.show(after);
    EXPECT_TRUE(shows(terminal, after, sent, c.budget)) << c.name;
    EXPECT_EQ(sent.find(counted_erase(c.blanks)) != std::string::npos, c.erased) << c.name;
  }
}

TEST(FrameEncoder, NeverWritesTheBottomRightCellWhereThatWouldScroll) {
  TerminalCaps caps = colour_terminal();
  caps.xenl = false;
  Cells after = blank_cells(GREY);
  put(after, PC_TEXT_ROWS - 1, SCREEN_COLS - 2, "ab", GREY);
  caps.bce = false;
  Terminal terminal(caps, blank_cells(GREY));
  EXPECT_EQ(terminal.show(after), "\x1b[25;79Ha\x1b[H");
}

TEST(FrameEncoder, AfterTheLastColumnTheCursorIsPlacedAgain) {
  Cells after = blank_cells(GREY);
  put(after, 0, SCREEN_COLS - 1, "a", GREY);
  put(after, 1, 0, "b", GREY);
  Terminal terminal(colour_terminal(), blank_cells(GREY));
  // Waiting to wrap after the last column: a carriage return settles it.
  std::string sent = terminal.show(after);
  EXPECT_TRUE(shows(terminal, after, sent, 12));
}

TEST(FrameEncoder, UnknownScreenIsDrawnWhole) {
  Cells shown = blank_cells(GREY);
  put(shown, 3, 3, "what the shell left", WHITE_ON_RED);
  Terminal terminal(colour_terminal(), shown);
  view_forget(*terminal.view, SCREEN_COLS, PC_TEXT_ROWS);
  std::string out;
  encode_clear(terminal.caps, *terminal.view, out);
  terminal.feed(out);
  ScreenGrid cleared = blank_grid(PC_TEXT_ROWS, 0);
  for (GridCell& cell : cleared.cells) cell.unmapped = FOREGROUND_DEFAULT | BACKGROUND_DEFAULT;
  EXPECT_TRUE(shows(terminal, cleared, out, 13));
  EXPECT_EQ(pen_difference(terminal.emulator), "");
  // Erasing the screen in the colour is shorter than erasing row by row.
  Cells after = blank_cells(YELLOW_ON_BLUE);
  put(after, 2, 0, "text", WHITE_ON_RED);
  std::string sent = terminal.show(after);
  EXPECT_TRUE(shows(terminal, after, sent, 32));
  // Not where the terminal is taller than the frame: its last rows would take the colour.
  Terminal taller(colour_terminal(), shown, SCREEN_COLS, PC_TEXT_ROWS + 1);
  view_forget(*taller.view, SCREEN_COLS, PC_TEXT_ROWS + 1);
  out.clear();
  encode_clear(taller.caps, *taller.view, out);
  taller.feed(out);
  sent = taller.show(after);
  EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos) << sent;
}

TEST(FrameEncoder, NewPageAboveAnUnchangedLastRowKeepsThatRow) {
  Cells before = blank_cells(YELLOW_ON_BLUE);
  for (int row = 0; row < PC_TEXT_ROWS - 1; ++row) put(before, row, 0, "old text on every row", YELLOW_ON_BLUE);
  put(before, PC_TEXT_ROWS - 1, 0, "a prompt that stays", WHITE_ON_RED);
  Cells after = blank_cells(YELLOW_ON_BLUE);
  put(after, 0, 0, "new", YELLOW_ON_BLUE);
  put(after, PC_TEXT_ROWS - 1, 0, "a prompt that stays", WHITE_ON_RED);
  struct Case {
    const char* name;
    bool lines;  // the terminal inserts and deletes lines
    size_t budget;
  } cases[] = {
      {"lines deleted and inserted", true, 25},
      {"erased, the last row drawn again", false, 54},
  };
  for (const Case& c : cases) {
    TerminalCaps caps = colour_terminal();
    if (!c.lines) caps.il.format = caps.dl.format = "";
    Terminal terminal(caps, before);
    std::string sent = terminal.show(after);
    EXPECT_TRUE(shows(terminal, after, sent, c.budget)) << c.name;
  }
}

// A page of words in the pager's way: each row a few words at random
// columns. Rows of `old` are kept, each with the chance `kept` in 100.
Cells random_page(std::mt19937& random, const Cells& old = {}, unsigned kept = 0) {
  Cells cells = blank_cells(YELLOW_ON_BLUE);
  for (int row = 0; row < PC_TEXT_ROWS - 1; ++row) {
    if (random() % 100 < kept) {
      std::copy_n(old.begin() + row * ROW_BYTES, ROW_BYTES, cells.begin() + row * ROW_BYTES);
      continue;
    }
    int column = static_cast<int>(random() % 6);
    int end = static_cast<int>(random() % SCREEN_COLS);
    while (column < end) {
      std::string word(1 + random() % 7, static_cast<char>('a' + random() % 3));
      if (column + static_cast<int>(word.size()) > end) break;
      put(cells, row, column, word, YELLOW_ON_BLUE);
      column += static_cast<int>(word.size()) + 1 + static_cast<int>(random() % 10);
    }
  }
  put(cells, PC_TEXT_ROWS - 1, 0, "a prompt", YELLOW_ON_BLUE);
  return cells;
}

// A new page may be sent over the blanked screen or as the changes to the
// old one: never longer than the changes alone, whichever way it takes.
TEST(FrameEncoder, NewPageIsTheShorterOfBlankingAndSendingTheChanges) {
  struct Case {
    const char* name;
    bool lines, hpa, ech;
  } cases[] = {{"colour terminal", true, true, false},
               {"no line insertion", false, true, false},
               {"no column move", true, false, false},
               {"erasing characters", true, true, true}};
  for (const Case& c : cases) {
    TerminalCaps caps = colour_terminal();
    if (!c.lines) caps.il.format = caps.dl.format = "";
    if (!c.hpa) caps.hpa.format = "";
    if (c.ech) caps.ech.format = "\x1b[%p1%dX";
    TerminalCaps changes_only = caps;
    changes_only.clear = "";
    std::mt19937 random(7);
    int blanked = 0, changed = 0;
    for (unsigned i = 0; i < 200; ++i) {
      Cells before = random_page(random);
      Terminal terminal(caps, before);
      Cells after = random_page(random, before, i / 4);  // from all rows new to half of them kept
      auto copy = std::make_unique<FrameEncoder>();
      copy->view = *terminal.view;
      std::string changes;
      encode_frame(changes_only, *copy, after.data(), PC_TEXT_ROWS, 1, 1, changes);
      std::string sent = terminal.show(after);
      ASSERT_TRUE(shows(terminal, after, sent, changes.size())) << c.name << ", page " << i;
      ++(sent.size() < changes.size() ? blanked : changed);
    }
    EXPECT_GT(blanked, 0) << c.name;
    EXPECT_GT(changed, 0) << c.name;
  }
}

constexpr uint8_t dos_colour(int foreground, int background) {
  return static_cast<uint8_t>(background << 4 | foreground);
}

// A terminal without UTF-8 whose line-drawing set is shifted in and out
// (SO, SI) after it was loaded into G1, as tmux's and GNU screen's are.
TerminalCaps shifted_line_drawing(const char* enacs) {
  TerminalCaps caps = colour_terminal();
  caps.smacs = "\x0e";
  caps.rmacs = "\x0f";
  caps.enacs = enacs;
  complete_caps(caps, GlyphSource{}, "qqxxllkkmmjjww");
  return caps;
}

TEST(FrameEncoder, LineDrawingSetIsLoadedBeforeItsFirstUseAfterEachRedraw) {
  Cells frame = blank_cells(GREY);
  put(frame, 0, 0, "\xc9\xcd\xbb", GREY);  // ╔═╗
  Cells changed = frame;
  put(changed, 0, 0, "\xcb", GREY);  // a tee
  struct Case {
    const char* name;
    const char* enacs;
    std::string first;
  } cases[] = {
      {"loaded, then shifted", "\x1b(B\x1b)0", "\x1b(B\x1b)0\x0elqk\r"},
      {"nothing to load", "", "\x0elqk\r"},
  };
  for (const Case& c : cases) {
    Terminal terminal(shifted_line_drawing(c.enacs), blank_cells(GREY));
    EXPECT_EQ(terminal.show(frame), c.first) << c.name;
    EXPECT_EQ(terminal.show(changed), "w\r") << c.name;  // loaded, and still on
    // Taken up again (after a stop, a resize): loaded again before the set is used.
    view_forget(*terminal.view, SCREEN_COLS, PC_TEXT_ROWS);
    std::string out;
    encode_clear(terminal.caps, *terminal.view, out);
    encode_frame(terminal.caps, *terminal.encoder, frame.data(), PC_TEXT_ROWS, 1, 1, out);
    EXPECT_LT(out.find(std::string(c.enacs) + "\x0e"), out.find("lqk")) << c.name;
  }
}

// A font's block glyph may be smaller than its cell: a full block is drawn
// on a background of its own colour, or as a blank in reverse video.
TEST(FrameEncoder, FullBlockIsSolidInEveryColourMode) {
  constexpr uint8_t BLACK_ON_BLUE = 0x10, GREY_ON_BLACK = 0x07;
  Cells frame = blank_cells(GREY_ON_BLACK);
  put(frame, 0, 0, "\xdb\xdb", BLACK_ON_BLUE);
  put(frame, 0, 2, "x", BLACK_ON_BLUE);
  put(frame, 0, 3, "\xdb", YELLOW_ON_BLUE);
  TerminalCaps no_reverse = shifted_line_drawing("");
  no_reverse.rev = "";
  complete_caps(no_reverse, GlyphSource{}, "");
  TerminalCaps eight = colour_terminal();
  eight.colours = ColourMode::eight;
  complete_caps(eight, utf8_source(), "");
  TerminalCaps no_colours = colour_terminal();
  no_colours.colours = ColourMode::none;
  complete_caps(no_colours, utf8_source(), "");
  struct Case {
    const char* name;
    TerminalCaps caps;
    std::string bytes;
  } cases[] = {
      {"UTF-8", colour_terminal(), "\x1b[30m\xe2\x96\x88\xe2\x96\x88\x1b[44mx\x1b[93m\x1b[103m\xe2\x96\x88\r"},
      {"RGB", direct_colour_terminal(),
       "\x1b[38;2;0;0;0m\xe2\x96\x88\xe2\x96\x88\x1b[48;2;0;0;170mx"
       "\x1b[38;2;255;255;85;48;2;255;255;85m\xe2\x96\x88\r"},
      // Bright is bold there, and a background cannot be: the dark form.
      {"eight colours", eight, "\x1b[30m\xe2\x96\x88\xe2\x96\x88\x1b[44mx\x1b[1m\x1b[33m\x1b[43m\xe2\x96\x88\r"},
      {"no colours", no_colours, "\x1b[7m  \x1b[mx\x1b[1m\x1b[7m \r"},
      {"reversed blanks", shifted_line_drawing(""), "\x1b[7m\x1b[30m\x1b[44m  \x1b[m\x1b[30m\x1b[44mx\x1b[7m\x1b[93m \r"},
      {"no reverse video", no_reverse, "\x1b[30m##\x1b[44mx\x1b[93m\x1b[103m#\r"},
  };
  for (const Case& c : cases) {
    Terminal terminal(c.caps, blank_cells(GREY_ON_BLACK));
    EXPECT_EQ(terminal.show(frame), c.bytes) << c.name;
  }
}

TEST(FrameEncoder, WithoutColoursLightBackgroundsAreReversedAndDarkOnesNot) {
  TerminalCaps caps = colour_terminal();
  caps.colours = ColourMode::none;
  complete_caps(caps, utf8_source(), "");
  struct Case {
    int background;
    bool reverse;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}, {5, false}, {6, true}, {7, true}};
  for (const Case& c : cases) {
    const Pen& pen = caps.pens[dos_colour(0, c.background)];
    EXPECT_EQ(pen.reverse, c.reverse) << "background " << c.background;
    EXPECT_EQ(pen.foreground, -1);
    EXPECT_EQ(pen.background, -1);
  }
  EXPECT_TRUE(caps.pens[dos_colour(14, 1)].bold);  // bright: bold
  // The grey panel on the blue screen: the panel reversed, the screen not.
  Cells frame = blank_cells(dos_colour(7, 1));
  put(frame, 0, 1, "ab", dos_colour(0, 7));
  Terminal terminal(caps, blank_cells(dos_colour(7, 1)));
  std::string sent = terminal.show(frame);
  EXPECT_TRUE(shows(terminal, monochrome(frame_grid(frame)), sent, 8));
}

TEST(FrameEncoder, BottomRightCellIsFilledWithoutScrollingWhereTheTerminalWouldScroll) {
  const int last = PC_TEXT_ROWS - 1;
  TerminalCaps base = colour_terminal();
  base.xenl = false;  // writing the last cell of the last row scrolls
  base.bce = false;
  TerminalCaps erases = base, inserts = base, insert_mode = base, neither = base;
  erases.bce = true;
  inserts.ich.format = "\x1b[%p1%d@";
  insert_mode.smir = "\x1b[4h";
  insert_mode.rmir = "\x1b[4l";
  struct Case {
    const char* name;
    const TerminalCaps& caps;
    std::string corner;  // the last two cells of the last row
    std::string bytes;
  } cases[] = {
      {"erased in its colour", erases, "a ", "\x1b[25;79H\x1b[93m\x1b[44ma\x1b[K\x1b[H"},
      {"inserted from the left", inserts, "ab", "\x1b[25;79Hb\b\x1b[1@a\x1b[H"},
      {"in insert mode", insert_mode, "ab", "\x1b[25;79Hb\b\x1b[4ha\x1b[4l\x1b[H"},
      {"left as it is", neither, "ab", "\x1b[25;79Ha\x1b[H"},
  };
  for (const Case& c : cases) {
    Cells before = blank_cells(GREY);
    put(before, last, SCREEN_COLS - 1, "z", GREY);
    Cells after = before;
    put(after, last, SCREEN_COLS - 2, c.corner, c.corner == "a " ? YELLOW_ON_BLUE : GREY);
    Terminal terminal(c.caps, before);
    std::string out = terminal.show(after);
    EXPECT_EQ(out, c.bytes) << c.name;
  }
}

// The same text redrawn in another colour: every cell keeps its character,
// and each must still be sent in its new colour.
TEST(FrameEncoder, TextThatOnlyChangesColourIsSentAgain) {
  struct Case {
    const char* name;
    uint8_t colour;
  } cases[] = {{"the foreground only", 0x1F}, {"the background only", 0x4E}, {"both", WHITE_ON_RED}};
  for (const Case& c : cases) {
    Cells before = blank_cells(GREY);
    put(before, 3, 10, "same text", YELLOW_ON_BLUE);
    Cells after = before;
    put(after, 3, 10, "same text", c.colour);
    Terminal terminal(colour_terminal(), before);
    std::string sent = terminal.show(after);
    EXPECT_TRUE(shows(terminal, after, sent, 32)) << c.name;
  }
}
}  // namespace
