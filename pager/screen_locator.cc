#include "pager/screen_locator.h"

#include <cstdio>
#include <cstdlib>

DisplayConfig display_config;
uint8_t* screen_base = nullptr;
int cur_row = 1;
int cur_col = 1;

namespace {
constexpr int TAB_WIDTH = 8;
constexpr int LAST_COLUMN = 79;

// Modes 0 to 7 and 13 to 19 have character cells at a known place.
bool mode_has_cells(int mode) { return (mode >= 0 && mode <= 7) || (mode >= 13 && mode <= 19); }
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
  uint8_t* cell = screen_base + (cur_row - 1) * ROW_BYTES;
  for (const char* p = text; *p != '\0' && *p != '\n'; ++p) {
    if (*p == '\t') {
      do {
        cell += CELL_BYTES;
        ++cur_col;
      } while (cur_col % TAB_WIDTH != 1);
    } else {
      *cell = static_cast<uint8_t>(*p);
      cell += CELL_BYTES;
      ++cur_col;
    }
    if (cur_col > LAST_COLUMN) return;
  }
}
