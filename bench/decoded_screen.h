// What a terminal shows after a program's output: the bytes are decoded by a
// terminal emulator into a grid of cells that can be compared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VTerm;

struct ShownCell {
  uint32_t glyph;   // Unicode code point; blank for an empty cell
  uint32_t fg, bg;  // colours packed for comparison only
  bool reverse;
  bool operator==(const ShownCell&) const = default;
};

using Shown = std::vector<ShownCell>;  // row by row

struct DecodingTerminal {
  DecodingTerminal(int rows, int cols);
  ~DecodingTerminal();
  DecodingTerminal(const DecodingTerminal&) = delete;
  DecodingTerminal& operator=(const DecodingTerminal&) = delete;
  VTerm* vt;
  int rows, cols;
};

// Decodes `bytes` as the terminal's next output.
void feed(DecodingTerminal& terminal, const std::string& bytes);
// What the terminal shows now.
Shown shown(const DecodingTerminal& terminal);

// What redrawing `before` into `after` needs at least: the UTF-8 bytes of the
// glyph of every cell whose glyph or colours changed, a blank counting one.
// A terminal can clear a row's tail in one command, so the second figure
// leaves out the changed blanks past each row's last other glyph.
struct GlyphBytes {
  size_t all = 0;
  size_t up_to_last_glyph = 0;
};
GlyphBytes changed_glyph_bytes(const Shown& before, const Shown& after, int cols);
