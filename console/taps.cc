/*
 * Holds a view, not a copy, of the current table and scans it in order; until one is set, no cell
 * matches.
 */
#include "console/taps.h"

namespace {
std::span<const TapRegion> current;
}  // namespace

void set_tap_regions(std::span<const TapRegion> regions) { current = regions; }

const TapRegion* tap_region_at(int column, int row) {
  for (const TapRegion& region : current)
    if (column >= region.left && column <= region.right && row >= region.top && row <= region.bottom) return &region;
  return nullptr;
}
