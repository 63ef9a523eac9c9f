#include "console/terminal/terminal_caps.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "console/cp437.h"
#include "console/vga_palette.h"
#include "console/terminal/narrow_glyphs.h"
#include "console/utf8.h"
#include "console/terminal/xterm_description.h"

// Last: it defines macros named like the console's functions.
#include <term.h>

namespace {
// The terminal colour of each DOS colour 0 to 7.
constexpr int8_t ANSI_OF_DOS[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// On a terminal without colours the light backgrounds (green, cyan, brown,
// light grey) show in reverse video and the dark ones normal, so a light
// panel stands out from a dark screen.
constexpr bool LIGHT_BACKGROUND[8] = {false, false, true, true, false, false, true, true};

// The character `map` (pairs, as acsc) gives for `letter`; 0 when none.
char mapped_line_drawing(const std::string& map, char letter) {
  for (size_t i = 0; i + 1 < map.size(); i += 2) {
    char mapped = map[i + 1];
    if (map[i] == letter && mapped > ' ' && mapped < 0x7F) return mapped;
  }
  return 0;
}

// The terminal's pen for a DOS colour byte, as far as the terminal has colours.
Pen colour_pen(const TerminalCaps& caps, uint8_t colour) {
  int foreground = colour & 15, background = (colour >> 4) & 7;
  bool bright = foreground >= 8;
  Pen pen;
  switch (caps.colours) {
    case ColourMode::none:
      pen.bold = bright;
      pen.reverse = LIGHT_BACKGROUND[background];
      break;
    case ColourMode::eight:
      pen.foreground = ANSI_OF_DOS[foreground & 7];
      pen.background = ANSI_OF_DOS[background];
      pen.bold = bright;
      break;
    case ColourMode::sixteen:
      pen.foreground = static_cast<int8_t>(ANSI_OF_DOS[foreground & 7] + 8 * bright);
      pen.background = ANSI_OF_DOS[background];
      break;
    case ColourMode::direct:
      pen.foreground = static_cast<int8_t>(foreground);
      pen.background = static_cast<int8_t>(background);
      break;
  }
  return pen;
}

bool built_in = false;  // the built-in xterm description stands in for terminfo

// A string capability of the loaded description, padding removed; empty when it has none.
std::string capability(const char* name) {
  const char* value = built_in ? xterm_string(name) : tigetstr(name);
  if (!value || value == reinterpret_cast<const char*>(-1)) return "";
  return strip_padding(value);
}

bool flag(const char* name) { return built_in ? xterm_flag(name) : tigetflag(name) > 0; }

int number(const char* name) { return built_in ? xterm_number(name) : tigetnum(name); }

// terminfo's entry for TERM, or the built-in description when TERM names an
// xterm-like terminal that has none here.
CapsLoad load_description() {
  int error = 0;
  built_in = false;
  if (setupterm(nullptr, STDOUT_FILENO, &error) == 0) return CapsLoad::loaded;
  if (error == 1) return CapsLoad::no_cursor_addressing;  // a hardcopy terminal
  const char* term = std::getenv("TERM");
  built_in = term && xterm_compatible_name(term);
  return built_in ? CapsLoad::loaded : CapsLoad::no_description;
}

// A new format forgets the moves formatted from the old one.
void set_counted_move(CountedCapability& move, const std::string& format) {
  if (move.format == format) return;
  move.format = format;
  std::memset(move.length, 0, sizeof move.length);
}

// How many colours the terminal has and the strings that set each one. The
// built-in description is an xterm's of 256 colours, which may be a terminal
// of fewer: it keeps palette colours whatever COLORTERM says.
void load_colours(TerminalCaps& caps) {
  std::string setaf = capability("setaf"), setab = capability("setab");
  int colours = number("colors");
  if (setaf.empty() || setab.empty() || colours < 8) {
    caps.colours = ColourMode::none;
    return;
  }
  // A multiplexer's panes inherit the COLORTERM of the terminal it was
  // started from, which says nothing of what it passes on (GNU screen passes
  // no 24-bit colour, tmux turns it into 256 colours unless told the outer
  // terminal takes it): inside one, only TERM's description counts.
  bool in_multiplexer = std::getenv("TMUX") || std::getenv("STY");
  const char* colorterm = in_multiplexer ? nullptr : std::getenv("COLORTERM");
  if (!built_in && takes_direct_colour(flag("RGB") || flag("Tc"), colours, colorterm)) {
    load_direct_colours(caps);
    return;
  }
  int count = colours >= 16 ? 16 : 8;
  caps.colours = count == 16 ? ColourMode::sixteen : ColourMode::eight;
  for (int i = 0; i < count; ++i) caps.setaf[i] = format_capability(setaf, i);
  for (int i = 0; i < count; ++i) caps.setab[i] = format_capability(setab, i);
}

// ISO 8613-6 colours with semicolons, the form every direct-colour terminal
// and multiplexer reads (terminfo's own entries vary: colons, a palette
// path for the low values).
std::string rgb_sequence(int layer, uint32_t rgb) {
  return "\x1b[" + std::to_string(layer) + ";2;" + std::to_string(rgb >> 16) + ";" + std::to_string((rgb >> 8) & 0xFF) +
         ";" + std::to_string(rgb & 0xFF) + "m";
}
}  // namespace

bool takes_direct_colour(bool rgb_flag, int colours, const char* colorterm) {
  constexpr int DIRECT_COLOURS = 1 << 24;
  if (rgb_flag || colours >= DIRECT_COLOURS) return true;
  bool says_so = colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
  return says_so && colours >= 256;
}

void load_direct_colours(TerminalCaps& caps) {
  caps.colours = ColourMode::direct;
  for (int i = 0; i < 16; ++i) {
    caps.setaf[i] = rgb_sequence(38, VGA_PALETTE[i]);
    caps.setab[i] = rgb_sequence(48, VGA_PALETTE[i]);
  }
}

std::string strip_padding(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end && *end != '>' && ((*end >= '0' && *end <= '9') || *end == '.' || *end == '*' || *end == '/')) ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

namespace {
// The common formats (literal text, %i, %p1 or %p2 then %d, %%) done here,
// as terminfo would; false for anything else.
bool format_simply(const std::string& format, int first, int second, std::string* out) {
  int params[2] = {first, second};
  int pushed = -1;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      *out += format[i];
      continue;
    }
    char code = i + 1 < format.size() ? format[++i] : 0;
    if (code == '%') {
      *out += '%';
    } else if (code == 'i') {
      ++params[0];
      ++params[1];
    } else if (code == 'p' && i + 1 < format.size() && (format[i + 1] == '1' || format[i + 1] == '2')) {
      pushed = params[format[++i] - '1'];
    } else if (code == 'd' && pushed >= 0) {
      *out += std::to_string(pushed);
      pushed = -1;
    } else {
      return false;
    }
  }
  return true;
}
}  // namespace

std::string format_common_capability(const std::string& format, int first, int second) {
  std::string simple;
  if (first >= 0 && second >= 0 && format_simply(format, first, second, &simple)) return strip_padding(simple.c_str());
  return "";
}

std::string format_capability(const std::string& format, int first, int second) {
  std::string common = format_common_capability(format, first, second);
  if (!common.empty() || format.empty()) return common;
  const char* formatted = tiparm(format.c_str(), first, second);
  return formatted ? strip_padding(formatted) : "";
}

void complete_caps(TerminalCaps& caps, const GlyphSource& source, const std::string& line_drawing_map) {
  for (int colour = 0; colour < 128; ++colour) caps.pens[colour] = colour_pen(caps, static_cast<uint8_t>(colour));
  caps.utf8 = source.utf8;
  for (int code = 0; code < 256; ++code) {
    Glyph& glyph = caps.glyphs[code];
    glyph = Glyph{};
    char32_t ch = cp437_to_unicode(static_cast<uint8_t>(code));
    // Without colours a block's gap cannot take its colour: it goes as a
    // blank in reverse of the cell's video, solid in any font.
    bool solid_block = code == FULL_BLOCK && caps.colours == ColourMode::none && !caps.rev.empty();
    if (source.utf8 && (!source.fits || source.fits(ch)) && !solid_block) {
      std::string encoded;
      append_utf8(encoded, ch);
      std::memcpy(glyph.bytes, encoded.data(), encoded.size());
      glyph.length = static_cast<uint8_t>(encoded.size());
      continue;
    }
    glyph.length = 1;
    if (source.locale_bytes[code]) {
      glyph.bytes[0] = static_cast<char>(source.locale_bytes[code]);
      continue;
    }
    NarrowGlyph narrow = narrow_glyph(static_cast<uint8_t>(code));
    char mapped = narrow.line_drawing && !caps.smacs.empty() ? mapped_line_drawing(line_drawing_map, narrow.line_drawing)
                                                             : 0;
    glyph.line_drawing = mapped != 0;
    glyph.bytes[0] = mapped ? mapped : narrow.ascii;
    if (code == FULL_BLOCK && caps.rev.empty()) glyph.bytes[0] = '#';
    glyph.reversed = code == FULL_BLOCK && !caps.rev.empty();
  }
  caps.ascii_as_is = true;
  for (int code = ' '; code < 0x7F; ++code) {
    const Glyph& glyph = caps.glyphs[code];
    caps.ascii_as_is = caps.ascii_as_is && glyph.length == 1 && glyph.bytes[0] == code && !glyph.line_drawing &&
                       !glyph.reversed;
  }
}

CapsLoad terminal_caps_load(TerminalCaps& caps, int* rows, int* cols) {
  if (CapsLoad described = load_description(); described != CapsLoad::loaded) return described;
  caps.fill_in = format_capability;
  caps.cup = capability("cup");
  if (caps.cup.empty()) {
    terminal_caps_release();
    return CapsLoad::no_cursor_addressing;
  }
  struct {
    std::string* field;
    const char* name;
  } strings[] = {
      {&caps.home, "home"}, {&caps.cr, "cr"},     {&caps.cud1, "cud1"},   {&caps.cuu1, "cuu1"},
      {&caps.cuf1, "cuf1"}, {&caps.cub1, "cub1"},
      {&caps.el, "el"}, {&caps.ed, "ed"},     {&caps.clear, "clear"}, {&caps.sgr0, "sgr0"}, {&caps.bold, "bold"},
      {&caps.rev, "rev"},   {&caps.smacs, "smacs"}, {&caps.rmacs, "rmacs"}, {&caps.bel, "bel"},
      {&caps.enacs, "enacs"}, {&caps.ich1, "ich1"}, {&caps.smir, "smir"}, {&caps.rmir, "rmir"},
  };
  for (const auto& s : strings) *s.field = capability(s.name);
  struct {
    CountedCapability* move;
    const char* name;
  } moves[] = {{&caps.cud, "cud"}, {&caps.cuu, "cuu"}, {&caps.cuf, "cuf"},
               {&caps.cub, "cub"}, {&caps.hpa, "hpa"}, {&caps.vpa, "vpa"},
               {&caps.il, "il"},   {&caps.dl, "dl"},   {&caps.ich, "ich"},
               {&caps.ech, "ech"}};
  for (const auto& m : moves) set_counted_move(*m.move, capability(m.name));
  caps.bce = flag("bce");
  caps.am = flag("am");
  caps.xenl = flag("xenl");
  load_colours(caps);
  *rows = number("lines");
  *cols = number("cols");
  return CapsLoad::loaded;
}

void terminal_caps_release() {
  if (cur_term) del_curterm(cur_term);
  built_in = false;
}

std::string terminal_string(const char* name) { return capability(name); }
