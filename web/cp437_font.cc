// cp437-font PSF OUT: turns an uncompressed 8 x 16 PSF console font into the
// C++ source of SCREEN_FONT, its 256 code page 437 glyphs.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "console/web/psf_font.h"

namespace {
std::string read_all(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string font_source(const Cp437Font& font, const char* from) {
  std::string out = "// Made by cp437-font from " + std::string(from) + ". Do not edit.\n";
  out += "#include \"console/web/screen_font.h\"\n\nconst Cp437Font SCREEN_FONT = {{\n";
  char row[8];
  for (const auto& glyph : font.rows) {
    out += "    {";
    for (uint8_t bits : glyph) {
      std::snprintf(row, sizeof row, "0x%02X,", bits);
      out += row;
    }
    out += "},\n";
  }
  return out + "}};\n";
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: cp437-font PSF OUT\n", stderr);
    return 2;
  }
  Cp437Font font;
  std::string error = cp437_font_from_psf(read_all(argv[1]), &font);
  if (!error.empty()) {
    std::fprintf(stderr, "cp437-font: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << font_source(font, argv[1]);
  out.close();
  if (!out) {
    std::fprintf(stderr, "cp437-font: can't write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
