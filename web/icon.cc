// web-icon PSF SIZE OUT: the package's icon for the web app manifest, a
// SIZE x SIZE PNG: the programs' panel and its shadow, drawn by the panel's
// own box() on its blue screen, in the glyphs of the 8 x 16 PSF font and
// the VGA colours, scaled by a whole number with a blue margin.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/vga_palette.h"
#include "console/web/psf_font.h"
#include "panel/panel.h"

// The icon is drawn in cell memory only: the console has no screen here.
const Backend* platform_backend_open(int*) { return nullptr; }
const char* platform_backend_failure() { return "draws no screen"; }
void platform_set_break(bool) {}

namespace {
// 12 cells by 6: a square of 96 x 96 pixels.
constexpr int ICON_COLUMNS = 12, ICON_ROWS = 6;
constexpr int ICON_PIXELS = ICON_COLUMNS * GLYPH_WIDTH;
constexpr int BLUE = 1, BLACK = 0, RED = 4, LIGHT_GREY = 7;

void nothing() {}
void present_nothing(const uint8_t*, int, int, int) {}
Key no_key() { return Key{KEY_CODE_ESCAPE, 0}; }
const Backend CELLS_ONLY = {present_nothing, no_key, nothing, nothing, nothing, nothing, nothing};

// The viewer's look in small: the blue screen, the panel with its divider
// and shadow, a red title and the menu's span of letters.
void draw_icon_cells() {
  console_attach(&CELLS_ONLY, PC_TEXT_ROWS);
  textbackground(BLUE);
  clrscr();
  box(1, 1, 4, 11, BLACK, LIGHT_GREY);
  textcolor(RED);
  gotoxy(3, 2);
  cprintf("TENSES");
  textcolor(BLACK);
  gotoxy(3, 4);
  cprintf("A to Q");
}

// RGB rows of SIZE x SIZE pixels, each led by PNG's filter byte 0.
std::string icon_rows(const Cp437Font& font, int size) {
  int scale = size / ICON_PIXELS, margin = (size - scale * ICON_PIXELS) / 2;
  uint32_t blue = VGA_PALETTE[BLUE];
  std::string rows;
  for (int y = 0; y < size; ++y) {
    rows += '\0';
    for (int x = 0; x < size; ++x) {
      int px = (x - margin) / scale, py = (y - margin) / scale;
      uint32_t rgb = blue;
      if (x >= margin && y >= margin && px < ICON_PIXELS && py < ICON_ROWS * GLYPH_HEIGHT) {
        const uint8_t* cell = screen_cells() + (py / GLYPH_HEIGHT) * ROW_BYTES + (px / GLYPH_WIDTH) * CELL_BYTES;
        bool ink = font.rows[cell[0]][py % GLYPH_HEIGHT] & (0x80 >> (px % GLYPH_WIDTH));
        rgb = VGA_PALETTE[ink ? cell[1] & 15 : cell[1] >> 4 & 7];
      }
      rows += static_cast<char>(rgb >> 16 & 0xFF);
      rows += static_cast<char>(rgb >> 8 & 0xFF);
      rows += static_cast<char>(rgb & 0xFF);
    }
  }
  return rows;
}

void put_u32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

void put_chunk(std::string& png, const char* type, const std::string& data) {
  put_u32(png, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  put_u32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// An 8-bit RGB PNG of the rows; empty when zlib fails.
std::string png_file(const std::string& rows, int size) {
  uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
  std::vector<Bytef> packed(packed_size);
  if (compress2(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
    return "";
  std::string header;
  put_u32(header, static_cast<uint32_t>(size));
  put_u32(header, static_cast<uint32_t>(size));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter choice, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packed_size));
  put_chunk(png, "IEND", "");
  return png;
}

std::string read_all(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
}  // namespace

int main(int argc, char** argv) {
  int size = argc == 4 ? std::atoi(argv[2]) : 0;
  if (size < ICON_PIXELS || size > 4096) {
    std::fputs("usage: web-icon PSF SIZE OUT (SIZE from 96 to 4096)\n", stderr);
    return 2;
  }
  Cp437Font font;
  std::string error = cp437_font_from_psf(read_all(argv[1]), &font);
  if (!error.empty()) {
    std::fprintf(stderr, "web-icon: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  draw_icon_cells();
  std::string png = png_file(icon_rows(font, size), size);
  std::ofstream out(argv[3], std::ios::binary);
  out << png;
  out.close();
  if (png.empty() || !out) {
    std::fprintf(stderr, "web-icon: can't write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
