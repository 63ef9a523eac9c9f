#include "pager/screen_locator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

DisplayConfig display_config;
uint8_t* screen_base = nullptr;
int cur_row = 1;

namespace {
// The 1-based column of put_row's next character.
int cur_col = 1;
constexpr int TAB_WIDTH = 8;
constexpr int LAST_COLUMN = 79;

// Modes 0 to 7 and 13 to 19 have character cells at a known place.
bool mode_has_cells(int mode) { return (mode >= 0 && mode <= 7) || (mode >= 13 && mode <= 19); }

// Stores `count` characters into the character bytes of the cells from
// `cell` on. Eight or four to a step: this is the loop every shown byte goes
// through.
void store_characters(uint8_t* cell, const char* text, size_t count) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= count; i += 8) {
    __m128i* eight = reinterpret_cast<__m128i*>(cell + i * CELL_BYTES);
    __m128i colours = _mm_and_si128(_mm_loadu_si128(eight), _mm_set1_epi16(static_cast<short>(0xFF00)));
    __m128i characters = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + i));
    _mm_storeu_si128(eight, _mm_or_si128(colours, _mm_unpacklo_epi8(characters, _mm_setzero_si128())));
  }
#endif
  for (; i + 4 <= count; i += 4) {
    cell[i * CELL_BYTES] = static_cast<uint8_t>(text[i]);
    cell[(i + 1) * CELL_BYTES] = static_cast<uint8_t>(text[i + 1]);
    cell[(i + 2) * CELL_BYTES] = static_cast<uint8_t>(text[i + 2]);
    cell[(i + 3) * CELL_BYTES] = static_cast<uint8_t>(text[i + 3]);
  }
  for (; i < count; ++i) cell[i * CELL_BYTES] = static_cast<uint8_t>(text[i]);
}
}  // namespace

void locate_screen() {
  query_display_config(&display_config);
  if (mode_has_cells(display_config.video_mode)) {
    screen_base = screen_cells();
    return;
  }
  std::fputs("Can't locate screen RAM.\n", stdout);
  std::fflush(stdout);
  std::fprintf(stderr, "pager: %s\n", console_start_failure());
  std::exit(1);
}

void put_row(const char* text) {
  cur_col = 1;
  uint8_t* row = screen_base + (cur_row - 1) * ROW_BYTES;
  const char* p = text;
  while (cur_col <= LAST_COLUMN) {
    // A run of characters stored as they are: up to a tab, a newline, the
    // terminator or the last column, whichever comes first.
    size_t run = std::min(std::strcspn(p, "\t\n"), static_cast<size_t>(LAST_COLUMN - cur_col + 1));
    store_characters(row + (cur_col - 1) * CELL_BYTES, p, run);
    p += run;
    cur_col += static_cast<int>(run);
    if (*p != '\t') return;
    // On to the next tab stop, writing no cell.
    cur_col += TAB_WIDTH - (cur_col - 1) % TAB_WIDTH;
    ++p;
  }
}
