/*
 * Pins the bytes the frame encoder emits for a step from one screen to the next. A terminal
 * description is built, adjusted and completed with complete_caps; Terminal then brings a view to
 * a starting frame, and show returns what the next frame costs, leaving the view on that frame.
 * Many tests compare that string with a literal, so they fix which of several equivalent encodings
 * is chosen. One compares lengths on random pages instead, and others inspect the completed glyphs
 * and pens directly.
 */
#include "console/frame_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
// The high digit is the background, in DOS numbering, while escapes use the terminal's order:
// 0x1E, yellow 14 on blue 1, is sent as 93 and 44, and 0x4F, white 15 on red 4, as 97 and 41.
constexpr uint8_t YELLOW_ON_BLUE = 0x1E, WHITE_ON_RED = 0x4F, GREY = 0x07;

GlyphSource utf8_source() {
  GlyphSource source;
  source.utf8 = true;
  return source;
}

// An 80-column colour terminal, described as the common ones are.
TerminalCaps colour_terminal() {
  TerminalCaps caps;
  // The %i makes both parameters 1-based: row 20, column 10 goes out as ESC [21;11H.
  caps.cup = "\x1b[%i%p1%d;%p2%dH";
  caps.home = "\x1b[H";
  caps.cr = "\r";
  caps.cud1 = "\n";
  caps.cuu1 = "\x1b[A";
  caps.cuf1 = "\x1b[C";
  caps.cub1 = "\b";
  caps.cud.format = "\x1b[%p1%dB";
  caps.cuu.format = "\x1b[%p1%dA";
  caps.cuf.format = "\x1b[%p1%dC";
  caps.cub.format = "\x1b[%p1%dD";
  caps.hpa.format = "\x1b[%i%p1%dG";
  caps.vpa.format = "\x1b[%i%p1%dd";
  caps.el = "\x1b[K";
  caps.ed = "\x1b[J";
  caps.il.format = "\x1b[%p1%dL";
  caps.dl.format = "\x1b[%p1%dM";
  caps.clear = "\x1b[H\x1b[2J";
  caps.sgr0 = "\x1b[m";
  caps.bold = "\x1b[1m";
  caps.rev = "\x1b[7m";
  caps.smacs = "\x1b(0";
  caps.rmacs = "\x1b(B";
  // Colours 0 to 7 give 30 to 37, and 8 to 15 give 90 to 97, since 82 + 8 is 90.
  for (int i = 0; i < 16; ++i) caps.setaf[i] = "\x1b[" + std::to_string(i < 8 ? 30 + i : 82 + i) + "m";
  for (int i = 0; i < 8; ++i) caps.setab[i] = "\x1b[" + std::to_string(40 + i) + "m";
  caps.colours = ColourMode::sixteen;
  caps.bce = caps.am = caps.xenl = true;
  // Comes last because it derives the glyphs and pens from the fields above. A test that later
  // changes colours, smacs or rev has to call it again.
  complete_caps(caps, utf8_source(), "");
  return caps;
}

using Cells = std::vector<uint8_t>;

Cells blank_cells(uint8_t colour, int rows = MIN_TEXT_ROWS) {
  Cells cells(static_cast<size_t>(rows) * ROW_BYTES);
  for (size_t at = 0; at < cells.size(); at += CELL_BYTES) {
    cells[at] = ' ';
    cells[at + 1] = colour;
  }
  return cells;
}

// Does no clipping: text past column 79 continues in the next row, and the caller must keep it
// inside the cells.
void put(Cells& cells, int row, int column, const std::string& text, uint8_t colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    size_t at = static_cast<size_t>(row) * ROW_BYTES + (column + i) * CELL_BYTES;
    cells[at] = static_cast<uint8_t>(text[i]);
    cells[at + 1] = colour;
  }
}

// A terminal that shows `before` (drawn on a cleared screen), the cursor at
// the top left.
struct Terminal {
  TerminalCaps caps;
  std::unique_ptr<TerminalView> view = std::make_unique<TerminalView>();

  Terminal(const TerminalCaps& c, const Cells& before, int width = SCREEN_COLS, int height = MIN_TEXT_ROWS)
      : caps(c) {
    // The order matters: everything is forgotten, the clear makes the screen known, and `before`
    // is drawn on that. These bytes are dropped so that show returns only the later change.
    view_forget(*view, width, height);
    std::string ignored;
    encode_clear(caps, *view, ignored);
    encode_frame(caps, *view, before.data(), MIN_TEXT_ROWS, 1, 1, ignored);
  }
  std::string show(const Cells& after, int cursor_x = 1, int cursor_y = 1) {
    std::string out;
    encode_frame(caps, *view, after.data(), MIN_TEXT_ROWS, cursor_x, cursor_y, out);
    return out;
  }
};

// Each case starts with the cursor at the top left and ends with the move to the requested
// position, hence the closing carriage returns. In the last case, sending the unchanged l again
// costs one byte where a move right costs three.
TEST(FrameEncoder, SendsOnlyTheChangedCellsWithTheCheapestMoves) {
  Cells before = blank_cells(YELLOW_ON_BLUE);
  put(before, 0, 0, "line one", YELLOW_ON_BLUE);
  put(before, 1, 0, "line two", YELLOW_ON_BLUE);
  struct Case {
    const char* name;
    int row, column;  // where the change goes
    const char* text;
    int cursor_x, cursor_y;
    std::string bytes;
  } cases[] = {
      {"nothing changed", 0, 0, "line one", 1, 1, ""},
      {"only the cursor", 0, 0, "line one", 6, 1, "\x1b[5C"},
      {"a cell far along the row", 0, 40, "x", 1, 1, "\x1b[40Cx\r"},
      {"the next row's start", 1, 0, "LINE", 1, 2, "\nLINE\r"},
      {"a row far down", 20, 10, "far", 1, 1, "\x1b[21;11Hfar\x1b[H"},
      {"back along the row", 0, 1, "I", 1, 1, "lI\r"},
  };
  for (const Case& c : cases) {
    Terminal terminal(colour_terminal(), before);
    Cells after = before;
    put(after, c.row, c.column, c.text, YELLOW_ON_BLUE);
    EXPECT_EQ(terminal.show(after, c.cursor_x, c.cursor_y), c.bytes) << c.name;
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
  // Rewriting b and c takes 2 bytes against 4 for ESC [2C, but the six cells before K would take 6
  // against 4 for ESC [6C.
  EXPECT_EQ(terminal.show(after), "AbcD\x1b[6CK\r");
}

TEST(FrameEncoder, SetsColoursOnlyWhenTheyChange) {
  Cells before = blank_cells(GREY);
  Cells after = before;
  put(after, 0, 0, "ab", YELLOW_ON_BLUE);
  put(after, 0, 2, "cd", YELLOW_ON_BLUE | 0x80);  // blinking: shown as it is without
  put(after, 0, 4, "e", 0x1F);                    // the foreground only
  put(after, 0, 5, "f", WHITE_ON_RED);            // the background only
  Terminal terminal(colour_terminal(), before);
  // One pen serves all of abcd because 0x9E differs from 0x1E only in the blink bit. White on blue
  // then needs just the 97, and white on red just the 41.
  EXPECT_EQ(terminal.show(after), "\x1b[93m\x1b[44mabcd\x1b[97me\x1b[41mf\r");
  // The same frame again: nothing to send.
  EXPECT_EQ(terminal.show(after), "");
}

TEST(FrameEncoder, EightColourTerminalShowsBrightAsBold) {
  TerminalCaps caps = colour_terminal();
  caps.colours = ColourMode::eight;
  complete_caps(caps, utf8_source(), "");
  Cells after = blank_cells(GREY);
  put(after, 0, 0, "a", YELLOW_ON_BLUE);
  put(after, 0, 1, "b", 0x16);  // brown on blue: bold must go
  Terminal terminal(caps, blank_cells(GREY));
  // Yellow 14 is brown 6 made bright, so both use 33 and differ only in bold. The description has
  // no string that ends bold alone; sgr0 drops the colours too, so they are sent again for b.
  EXPECT_EQ(terminal.show(after), "\x1b[1m\x1b[33m\x1b[44ma\x1b[m\x1b[33m\x1b[44mb\r");
}

TEST(FrameEncoder, ErasesARowsClosingBlanksOnlyWhereTheTerminalFillsThemWithTheColour) {
  Cells before = blank_cells(YELLOW_ON_BLUE);
  put(before, 0, 0, std::string(60, 'x'), YELLOW_ON_BLUE);
  // Text on the other rows would have to be redrawn after a whole-screen erase, which keeps the
  // cases about the first row alone.
  for (int row = 1; row < MIN_TEXT_ROWS; ++row) put(before, row, 0, "a row that stays", YELLOW_ON_BLUE);
  Cells after = before;
  put(after, 0, 0, "short" + std::string(55, ' '), YELLOW_ON_BLUE);
  TerminalCaps no_bce = colour_terminal();
  no_bce.bce = false;
  std::string spaces(55, ' ');
  // Where the terminal fills with the colour, a 3-byte erase replaces 55 spaces. Without bce the
  // erased cells need not turn blue, and at width 100 the erase would also touch columns 80 to 99,
  // so both of those cases pay for the spaces.
  struct Case {
    const char* name;
    TerminalCaps caps;
    int width;
    std::string bytes;
  } cases[] = {
      {"erase with the colour", colour_terminal(), 80, "short\x1b[K\r"},
      {"no colour erase: blanks written", no_bce, 80, "short" + spaces + "\r"},
      {"wider terminal: the erase would reach past the screen", colour_terminal(), 100,
       "short" + spaces + "\r"},
  };
  for (const Case& c : cases) {
    Terminal terminal(c.caps, before, c.width);
    EXPECT_EQ(terminal.show(after), c.bytes) << c.name;
  }

  // Closing blanks of two colours: only the last colour's run is erased.
  Cells two_colours = after;
  // Columns 5 to 34 turn red and have to be written; the blue blanks from column 35 on are left to
  // the erase.
  put(two_colours, 0, 5, std::string(30, ' '), WHITE_ON_RED);
  TerminalCaps no_lines = colour_terminal();  // where replacing the row would be shorter
  no_lines.il.format = no_lines.dl.format = "";
  Terminal terminal(no_lines, before);
  EXPECT_EQ(terminal.show(two_colours),
            "short\x1b[97m\x1b[41m" + std::string(30, ' ') + "\x1b[93m\x1b[44m\x1b[K\r");
}

TEST(FrameEncoder, NoByteOfTheCellsReachesTheTerminalAsAControlCode) {
  for (bool utf8 : {true, false}) {
    TerminalCaps caps = colour_terminal();
    complete_caps(caps, utf8 ? utf8_source() : GlyphSource{}, "qqxxllkkmmjjaa00");
    Cells after = blank_cells(GREY);
    // Stepping by CELL_BYTES sets only the character bytes. The starting screen has another
    // colour, so no cell counts as unchanged and all 256 codes are sent.
    for (int code = 0; code < 256; ++code) after[static_cast<size_t>(code) * CELL_BYTES] = static_cast<uint8_t>(code);
    std::string out = Terminal(caps, blank_cells(YELLOW_ON_BLUE)).show(after);
    // What the encoder itself sends: escape sequences, CR, LF and backspace.
    for (size_t i = 0; i < out.size(); ++i) {
      unsigned char byte = static_cast<unsigned char>(out[i]);
      unsigned char next = i + 1 < out.size() ? static_cast<unsigned char>(out[i + 1]) : 0;
      // UTF-8 encodes the control characters U+0080 to U+009F as 0xC2 followed by 0x80 to 0x9F, so
      // that pair is looked for as well as the single control bytes.
      bool control = (byte < 0x20 && byte != 0x1b && byte != '\r' && byte != '\n' && byte != '\b') || byte == 0x7f ||
                     (byte == 0xc2 && next >= 0x80 && next <= 0x9f);
      EXPECT_FALSE(control) << "byte " << int(byte) << " at " << i << (utf8 ? " in UTF-8" : " narrow");
    }
  }
}

TEST(FrameEncoder, NarrowGlyphsUseTheLineDrawingSetWhereThereIsOne) {
  Cells after = blank_cells(GREY);
  // The literal is split because a hex escape takes in every hex digit that follows: the A would
  // become part of the number.
  put(after, 0, 0, "\xc4\xc4" "A\xb3", GREY);  // two horizontal lines, a letter, a vertical line
  struct Case {
    const char* name;
    const char* smacs;
    std::string bytes;
  } cases[] = {
      {"line-drawing set", "\x1b(0", "\x1b(0qq\x1b(BA\x1b(0x\r"},
      {"none: ASCII", "", "--A|\r"},
  };
  for (const Case& c : cases) {
    TerminalCaps caps = colour_terminal();
    // Has to precede complete_caps, which picks the glyphs. With no string to switch the set on,
    // the map is of no use and the same cells come out as --A|.
    caps.smacs = c.smacs;
    complete_caps(caps, GlyphSource{}, "qqxx");
    Terminal terminal(caps, blank_cells(GREY));
    EXPECT_EQ(terminal.show(after), c.bytes) << c.name;
  }
}

TEST(FrameEncoder, ErasesARunOfBlanksWhereThatIsShorterThanWritingThem) {
  TerminalCaps erases = colour_terminal();
  erases.ech.format = "\x1b[%p1%dX";
  TerminalCaps no_bce = erases;
  no_bce.bce = false;
  // Erasing 30 blanks takes 5 bytes, and 5 more to step over them when changed text follows, still
  // far below 30. For 8 blanks the two come to 4 + 4, no gain over writing them. The leading abc
  // is sent again because 3 bytes beat a 4-byte move.
  struct Case {
    const char* name;
    TerminalCaps caps;
    int blanks;
    const char* after_blanks;  // the text after them, changed too unless "end"
    std::string bytes;
  } cases[] = {
      {"a long run: erased", erases, 30, "end", "abc\x1b[30X\r"},
      {"erased, then moved over", erases, 30, "END", "abc\x1b[30X\x1b[30CEND\r"},
      {"a short run: written", erases, 8, "end", "abc" + std::string(8, ' ') + "\r"},
      {"no colour erase: written", no_bce, 30, "end", "abc" + std::string(30, ' ') + "\r"},
  };
  for (const Case& c : cases) {
    Cells before = blank_cells(YELLOW_ON_BLUE), after = before;
    put(before, 0, 0, "abc" + std::string(static_cast<size_t>(c.blanks), 'x') + "end", YELLOW_ON_BLUE);
    put(after, 0, 0, "abc" + std::string(static_cast<size_t>(c.blanks), ' ') + c.after_blanks, YELLOW_ON_BLUE);
    Terminal terminal(c.caps, before);
    EXPECT_EQ(terminal.show(after), c.bytes) << c.name;
  }
}

TEST(FrameEncoder, NeverWritesTheBottomRightCellWhereThatWouldScroll) {
  TerminalCaps caps = colour_terminal();
  // Without xenl, a terminal with am wraps as soon as its last column is written, and on the
  // bottom row that scrolls the screen. With bce off and no insert strings set, no other way to
  // fill the corner is left, so b is not sent.
  caps.xenl = false;
  Cells after = blank_cells(GREY);
  put(after, MIN_TEXT_ROWS - 1, SCREEN_COLS - 2, "ab", GREY);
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
  EXPECT_EQ(terminal.show(after), "\x1b[79Ca\r\nb\x1b[H");
}

TEST(FrameEncoder, UnknownScreenIsDrawnWhole) {
  TerminalCaps caps = colour_terminal();
  auto view = std::make_unique<TerminalView>();
  view_forget(*view, SCREEN_COLS, MIN_TEXT_ROWS);
  std::string out;
  encode_clear(caps, *view, out);
  // The pen and the line-drawing set are unknown here, so both are reset before the clear, which
  // must use the terminal's own colours.
  EXPECT_EQ(out, "\x1b[m\x1b(B\x1b[H\x1b[2J");
  out.clear();
  // Erasing the screen in the colour is shorter than erasing row by row.
  Cells after = blank_cells(YELLOW_ON_BLUE);
  put(after, 2, 0, "text", WHITE_ON_RED);
  encode_frame(caps, *view, after.data(), MIN_TEXT_ROWS, 1, 1, out);
  EXPECT_EQ(out, "\x1b[93m\x1b[44m\x1b[J\n\n\x1b[97m\x1b[41mtext\x1b[H");
  // Not where the terminal is taller than the frame: its last rows would take the colour.
  view_forget(*view, SCREEN_COLS, MIN_TEXT_ROWS + 1);
  out.clear();
  encode_clear(caps, *view, out);
  // The clear itself contains ESC [2J, so its bytes are dropped before the frame's are searched
  // for that string.
  out.clear();
  encode_frame(caps, *view, after.data(), MIN_TEXT_ROWS, 1, 1, out);
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << out;
}

}  // namespace

TEST(FrameEncoder, NewPageAboveAnUnchangedLastRowKeepsThatRow) {
  Cells before = blank_cells(YELLOW_ON_BLUE);
  for (int row = 0; row < MIN_TEXT_ROWS - 1; ++row) put(before, row, 0, "old text on every row", YELLOW_ON_BLUE);
  put(before, MIN_TEXT_ROWS - 1, 0, "a prompt that stays", WHITE_ON_RED);
  Cells after = blank_cells(YELLOW_ON_BLUE);
  put(after, 0, 0, "new", YELLOW_ON_BLUE);
  put(after, MIN_TEXT_ROWS - 1, 0, "a prompt that stays", WHITE_ON_RED);
  // Deleting 24 rows at the top moves the prompt up to the first row, and inserting 24 pushes it
  // back down, with its text never sent. The colours go first because the inserted rows take the
  // current background. Without line operations the prompt is erased with the rest and drawn again
  // after ESC [24B.
  struct Case {
    const char* name;
    bool lines;  // the terminal inserts and deletes lines
    std::string bytes;
  } cases[] = {
      {"lines deleted and inserted", true, "\x1b[93m\x1b[44m\x1b[24M\x1b[24L\rnew\r"},
      {"erased, the last row drawn again", false,
       "\x1b[93m\x1b[44m\x1b[Jnew\r\x1b[24B\x1b[97m\x1b[41ma prompt that stays\x1b[H"},
  };
  for (const Case& c : cases) {
    TerminalCaps caps = colour_terminal();
    if (!c.lines) caps.il.format = caps.dl.format = "";
    Terminal terminal(caps, before);
    EXPECT_EQ(terminal.show(after), c.bytes) << c.name;
  }
}

// A page of words in the pager's way: each row a few words at random
// columns. Rows of `old` are kept, each with the chance `kept` in 100.
Cells random_page(std::mt19937& random, const Cells& old = {}, unsigned kept = 0) {
  Cells cells = blank_cells(YELLOW_ON_BLUE);
  for (int row = 0; row < MIN_TEXT_ROWS - 1; ++row) {
    // With the default `kept` of 0 this is never true, so the empty default `old` is not read.
    if (random() % 100 < kept) {
      std::copy_n(old.begin() + row * ROW_BYTES, ROW_BYTES, cells.begin() + row * ROW_BYTES);
      continue;
    }
    int column = static_cast<int>(random() % 6);
    // The end is at most 79 and no word may pass it, so column 79 stays blank and wrapping plays
    // no part. Words repeat one of three letters, which lets old and new text coincide now and
    // then.
    int end = static_cast<int>(random() % SCREEN_COLS);
    while (column < end) {
      std::string word(1 + random() % 7, static_cast<char>('a' + random() % 3));
      if (column + static_cast<int>(word.size()) > end) break;
      put(cells, row, column, word, YELLOW_ON_BLUE);
      column += static_cast<int>(word.size()) + 1 + static_cast<int>(random() % 10);
    }
  }
  put(cells, MIN_TEXT_ROWS - 1, 0, "a prompt", YELLOW_ON_BLUE);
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
    // Without a clear string the encoder is held to sending the changes, which gives the length to
    // compare with.
    changes_only.clear = "";
    // Seeded anew for each terminal, so a page number in a failure message can be reached again.
    std::mt19937 random(7);
    int blanked = 0, changed = 0;
    for (unsigned i = 0; i < 200; ++i) {
      Cells before = random_page(random);
      Terminal terminal(caps, before);
      Cells after = random_page(random, before, i / 4);  // from all rows new to half of them kept
      // Copied because encode_frame advances the view it is given, and both encodings have to
      // start from the same screen, pen and cursor.
      auto view = std::make_unique<TerminalView>(*terminal.view);
      std::string changes;
      encode_frame(changes_only, *view, after.data(), MIN_TEXT_ROWS, 1, 1, changes);
      std::string sent = terminal.show(after);
      ASSERT_LE(sent.size(), changes.size()) << c.name << ", page " << i;
      ++(sent.size() < changes.size() ? blanked : changed);
    }
    // `blanked` counts pages sent in fewer bytes than the changes alone, `changed` those of equal
    // length. Both must occur, or the length check would have passed without exercising the
    // choice.
    EXPECT_GT(blanked, 0) << c.name;
    EXPECT_GT(changed, 0) << c.name;
  }
}

namespace {
// For example, dos_colour(14, 1) is 0x1E. A background up to 7 leaves the blink bit clear, so the
// result can index the 128 pens.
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
    view_forget(*terminal.view, SCREEN_COLS, MIN_TEXT_ROWS);
    std::string out;
    encode_clear(terminal.caps, *terminal.view, out);
    encode_frame(terminal.caps, *terminal.view, frame.data(), MIN_TEXT_ROWS, 1, 1, out);
    // An absent sequence makes find return npos, the largest value, so a missing load or shift
    // fails the comparison too.
    EXPECT_LT(out.find(std::string(c.enacs) + "\x0e"), out.find("lqk")) << c.name;
  }
}

TEST(FrameEncoder, FullBlockWithoutItsGlyphIsABlankInTheBlocksColour) {
  constexpr uint8_t BLACK_ON_BLUE = 0x10, GREY_ON_BLACK = 0x07;
  Cells frame = blank_cells(GREY_ON_BLACK);
  put(frame, 0, 0, "\xdb\xdb", BLACK_ON_BLUE);
  put(frame, 0, 2, "x", BLACK_ON_BLUE);
  TerminalCaps no_reverse = shifted_line_drawing("");
  no_reverse.rev = "";
  complete_caps(no_reverse, GlyphSource{}, "");
  struct Case {
    const char* name;
    TerminalCaps caps;
    std::string bytes;
  } cases[] = {
      {"UTF-8", colour_terminal(), "\x1b[30m\x1b[44m\xe2\x96\x88\xe2\x96\x88x\r"},
      {"reversed blanks", shifted_line_drawing(""), "\x1b[7m\x1b[30m\x1b[44m  \x1b[m\x1b[30m\x1b[44mx\r"},
      {"no reverse video", no_reverse, "\x1b[30m\x1b[44m##x\r"},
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
  // Starting at column 1 leaves an unchanged blank before the panel. It is sent as a space, 1 byte
  // against 3 for a move, while reverse is still off.
  put(frame, 0, 1, "ab", dos_colour(0, 7));
  Terminal terminal(caps, blank_cells(dos_colour(7, 1)));
  EXPECT_EQ(terminal.show(frame), " \x1b[7mab\r");
}

TEST(FrameEncoder, BottomRightCellIsFilledWithoutScrollingWhereTheTerminalWouldScroll) {
  const int last = MIN_TEXT_ROWS - 1;
  TerminalCaps base = colour_terminal();
  base.xenl = false;  // writing the last cell of the last row scrolls
  base.bce = false;
  // Copied only after xenl and bce are switched off, so each variant adds a single ability to the
  // same base.
  TerminalCaps erases = base, inserts = base, insert_mode = base, neither = base;
  erases.bce = true;
  inserts.ich.format = "\x1b[%p1%d@";
  insert_mode.smir = "\x1b[4h";
  insert_mode.rmir = "\x1b[4l";
  // To insert, b is written one column early, at column 78, and a backspace returns to it.
  // Inserting a blank, or typing a in insert mode, then pushes b into the corner, so nothing is
  // written at the last column itself. With neither ability the old z stays there.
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
}  // namespace

namespace {
TEST(FrameEncoder, EachGlyphComesFromTheBestWayTheTerminalHas) {
  // The other entries stay 0, meaning no byte, so code 164 falls through to the question mark. So
  // does é under narrow_utf8: it is refused as too wide, has no locale byte and has no letter in
  // the map.
  GlyphSource latin1;
  latin1.locale_bytes[130] = 0xE9;  // é
  GlyphSource narrow_utf8 = utf8_source();
  narrow_utf8.fits = [](char32_t ch) { return ch != U'é'; };
  struct Case {
    const char* name;
    GlyphSource source;
    uint8_t code;
    std::string bytes;
    bool line_drawing, reversed;
  } cases[] = {
      {"UTF-8", utf8_source(), 130, "\xc3\xa9", false, false},
      {"UTF-8, too wide: stand-in", narrow_utf8, 130, "?", false, false},
      {"the locale's byte", latin1, 130, "\xe9", false, false},
      {"not in the locale's set", latin1, 164, "?", false, false},
      {"a line from the set", latin1, 205, "q", true, false},
      {"a symbol from the set", latin1, 241, "g", true, false},
      {"the full block", latin1, 219, " ", false, true},
      {"ASCII stays", latin1, 'e', "e", false, false},
  };
  for (const Case& c : cases) {
    TerminalCaps caps = colour_terminal();
    complete_caps(caps, c.source, "qqgg");
    const Glyph& glyph = caps.glyphs[c.code];
    EXPECT_EQ(std::string(glyph.bytes, glyph.length), c.bytes) << c.name;
    EXPECT_EQ(glyph.line_drawing, c.line_drawing) << c.name;
    EXPECT_EQ(glyph.reversed, c.reversed) << c.name;
  }
}
}  // namespace
