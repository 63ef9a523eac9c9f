#include "console/terminal/cursor_moves.h"

#include <algorithm>
#include <cstring>

namespace {
void consider(std::string* best, bool* found, const std::string& way) {
  if (!*found || way.size() < best->size()) *best = way;
  *found = true;
}

// Along the row, from `from` (-1: unknown) to `to`.
bool horizontal(const TerminalCaps& caps, int from, int to, std::string* way) {
  if (from == to) {
    way->clear();
    return true;
  }
  bool found = false;
  std::string candidate;
  if (!caps.cr.empty() && (to == 0 || steps(caps, caps.cuf1, caps.cuf, to, &candidate)))
    consider(way, &found, to == 0 ? caps.cr : caps.cr + candidate);
  if (from >= 0 && to > from && steps(caps, caps.cuf1, caps.cuf, to - from, &candidate)) consider(way, &found, candidate);
  if (from >= 0 && to < from && steps(caps, caps.cub1, caps.cub, from - to, &candidate)) consider(way, &found, candidate);
  if (!caps.hpa.format.empty() && (!found || way->size() > 3)) consider(way, &found, counted_move(caps, caps.hpa, to));
  return found;
}

// Up or down the column, from the known row `from` to `to`.
bool vertical(const TerminalCaps& caps, int from, int to, std::string* way) {
  way->clear();
  if (from == to) return true;
  bool found = to > from ? steps(caps, caps.cud1, caps.cud, to - from, way) : steps(caps, caps.cuu1, caps.cuu, from - to, way);
  if (!caps.vpa.format.empty() && (!found || way->size() > 3)) consider(way, &found, counted_move(caps, caps.vpa, to));
  return found;
}
}  // namespace

std::string counted_move(const TerminalCaps& caps, const CountedMove& move, int n) {
  if (n < 0 || n > MAX_TEXT_ROWS) return caps.fill_in(move.format, n, 0);
  if (move.length[n] == 0) {
    std::string formatted = caps.fill_in(move.format, n, 0);
    if (formatted.empty() || formatted.size() >= sizeof move.text[n]) return formatted;
    std::memcpy(move.text[n], formatted.data(), formatted.size());
    move.length[n] = static_cast<uint8_t>(formatted.size());
  }
  return std::string(move.text[n], move.length[n]);
}

bool steps(const TerminalCaps& caps, const std::string& one, const CountedMove& counted, int n, std::string* way) {
  size_t repeated = one.size() * static_cast<size_t>(n);
  if (!counted.format.empty() && (one.empty() || repeated > 3)) {
    std::string formatted = counted_move(caps, counted, n);
    if (!formatted.empty() && (one.empty() || formatted.size() < repeated)) {
      *way = formatted;
      return true;
    }
  }
  if (one.empty()) return false;
  way->clear();
  for (int i = 0; i < n; ++i) *way += one;
  return true;
}

std::string cheapest_move(const TerminalCaps& caps, int from_row, int from_column, int row, int column) {
  if (from_row == row && from_column == column) return "";
  std::string relative, across, down;
  bool have_relative = from_row >= 0 && horizontal(caps, from_column, column, &across) &&
                       vertical(caps, from_row, row, &down);
  if (have_relative) relative = across + down;  // across first: it settles a cursor waiting to wrap
  bool home = row == 0 && column == 0 && !caps.home.empty();
  if (have_relative && !home && relative.size() <= 4) return relative;  // no cursor address is shorter
  std::string absolute = home ? caps.home : caps.fill_in(caps.cup, row, column);
  return have_relative && relative.size() <= absolute.size() ? relative : absolute;
}

// The fewest bytes a capability's format sends: its characters outside the
// % codes and a character for each number or character it prints, up to a
// conditional (which may leave the rest out).
size_t format_at_least(const std::string& format) {
  size_t bytes = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '$' && i + 1 < format.size() && format[i + 1] == '<') break;  // padding
    if (c != '%') {
      ++bytes;
      continue;
    }
    c = ++i < format.size() ? format[i] : '?';
    if (c == '?') break;
    if (c == 'p' || c == 'P' || c == 'g') ++i;
    if (c == '\'') i += 2;
    if (c == '{') i = format.find('}', i);
    if (std::strchr(":+-# .0123456789", c)) {
      i = format.find_first_of("doxXsc", i);
      c = i == std::string::npos ? 's' : format[i];
    }
    if (i == std::string::npos) break;
    if (std::strchr("%doxXc", c)) ++bytes;
  }
  return bytes;
}

// The fewest bytes any move right along a row takes: a step, a counted
// step, a move to the column or a cursor address.
size_t shortest_move_right(const TerminalCaps& caps) {
  size_t shortest = format_at_least(caps.cup);
  if (!caps.cuf1.empty()) shortest = std::min(shortest, caps.cuf1.size());
  if (!caps.cuf.format.empty()) shortest = std::min(shortest, format_at_least(caps.cuf.format));
  if (!caps.hpa.format.empty()) shortest = std::min(shortest, format_at_least(caps.hpa.format));
  return shortest;
}

size_t shortest_step_right(const TerminalCaps& caps) {
  size_t shortest = SIZE_MAX;
  if (!caps.cuf1.empty()) shortest = caps.cuf1.size();
  if (!caps.cuf.format.empty()) shortest = std::min(shortest, format_at_least(caps.cuf.format));
  return shortest;
}
