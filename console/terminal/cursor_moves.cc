#include "console/terminal/cursor_moves.h"

#include <algorithm>
#include <cstring>

namespace {
// Steps along one axis: `one` sent `times` times, or `counted` filled in for `n`.
struct Steps {
  const std::string* one = nullptr;
  int times = 0;
  const CountedCapability* counted = nullptr;
  int n = 0;
  size_t bytes = 0;
};

// A move along one axis: a carriage return or nothing, then steps. Ways are
// weighed by their bytes; only the cheapest is written out.
struct AxisMove {
  const std::string* start = nullptr;
  Steps steps;
  size_t bytes = 0;
};

// The shorter of `one` repeated `n` times and `counted` for n.
bool plan_steps(const TerminalCaps& caps, const std::string& one, const CountedCapability& counted, int n, Steps* way) {
  size_t repeated = one.size() * static_cast<size_t>(n);
  if (!counted.format.empty() && (one.empty() || repeated > 3)) {
    size_t formatted = counted_length(caps, counted, n);
    if (formatted != 0 && (one.empty() || formatted < repeated)) {
      *way = Steps{nullptr, 0, &counted, n, formatted};
      return true;
    }
  }
  if (one.empty()) return false;
  *way = Steps{&one, n, nullptr, 0, repeated};
  return true;
}

void append_steps(const TerminalCaps& caps, const Steps& steps, std::string& out) {
  if (steps.counted) append_counted(caps, *steps.counted, steps.n, out);
  for (int i = 0; i < steps.times; ++i) out += *steps.one;
}

void append_axis(const TerminalCaps& caps, const AxisMove& move, std::string& out) {
  if (move.start) out += *move.start;
  append_steps(caps, move.steps, out);
}

// The first of the cheapest: a later way replaces it only when shorter.
void consider(AxisMove* best, bool* found, const AxisMove& way) {
  if (!*found || way.bytes < best->bytes) *best = way;
  *found = true;
}

AxisMove counted_to(const TerminalCaps& caps, const CountedCapability& move, int n) {
  Steps steps{nullptr, 0, &move, n, counted_length(caps, move, n)};
  return AxisMove{nullptr, steps, steps.bytes};
}

// Along the row, from `from` (-1: unknown) to `to`.
bool horizontal(const TerminalCaps& caps, int from, int to, AxisMove* way) {
  *way = AxisMove{};
  if (from == to) return true;
  bool found = false;
  Steps steps;
  if (!caps.cr.empty() && to == 0) consider(way, &found, AxisMove{&caps.cr, Steps{}, caps.cr.size()});
  if (!caps.cr.empty() && to > 0 && plan_steps(caps, caps.cuf1, caps.cuf, to, &steps))
    consider(way, &found, AxisMove{&caps.cr, steps, caps.cr.size() + steps.bytes});
  if (from >= 0 && to > from && plan_steps(caps, caps.cuf1, caps.cuf, to - from, &steps))
    consider(way, &found, AxisMove{nullptr, steps, steps.bytes});
  if (from >= 0 && to < from && plan_steps(caps, caps.cub1, caps.cub, from - to, &steps))
    consider(way, &found, AxisMove{nullptr, steps, steps.bytes});
  if (!caps.hpa.format.empty() && (!found || way->bytes > 3)) consider(way, &found, counted_to(caps, caps.hpa, to));
  return found;
}

// Up or down the column, from the known row `from` to `to`.
bool vertical(const TerminalCaps& caps, int from, int to, AxisMove* way) {
  *way = AxisMove{};
  if (from == to) return true;
  Steps steps;
  bool found = to > from ? plan_steps(caps, caps.cud1, caps.cud, to - from, &steps)
                         : plan_steps(caps, caps.cuu1, caps.cuu, from - to, &steps);
  if (found) *way = AxisMove{nullptr, steps, steps.bytes};
  if (!caps.vpa.format.empty() && (!found || way->bytes > 3)) consider(way, &found, counted_to(caps, caps.vpa, to));
  return found;
}
// The fewest bytes of each of the few formats that most moves and every
// frame's bound weigh, kept (a cursor address, a step or a move right, an
// erase) rather than read again. Plain bytes, never destroyed, since frames
// are still encoded by the handlers that run at exit.
size_t kept_at_least(const std::string& format) {
  struct Kept {
    char text[64];
    size_t length = SIZE_MAX, bytes = 0;
  };
  static Kept kept[8];
  static size_t next = 0;
  if (format.size() >= sizeof kept[0].text) return format_at_least(format);
  for (const Kept& one : kept)
    if (one.length == format.size() && std::memcmp(one.text, format.data(), one.length) == 0) return one.bytes;
  Kept& one = kept[next++ % std::size(kept)];
  std::memcpy(one.text, format.data(), format.size());
  one.length = format.size();
  one.bytes = format_at_least(format);
  return one.bytes;
}
}  // namespace

std::string counted_string(const TerminalCaps& caps, const CountedCapability& move, int n) {
  if (n < 0 || n > MAX_TEXT_ROWS) return caps.fill_in(move.format, n, 0);
  if (move.length[n] == 0) {
    std::string formatted = caps.fill_in(move.format, n, 0);
    if (formatted.empty() || formatted.size() >= sizeof move.text[n]) return formatted;
    std::memcpy(move.text[n], formatted.data(), formatted.size());
    move.length[n] = static_cast<uint8_t>(formatted.size());
  }
  return std::string(move.text[n], move.length[n]);
}

size_t counted_length(const TerminalCaps& caps, const CountedCapability& move, int n) {
  if (n >= 0 && n <= MAX_TEXT_ROWS && move.length[n] != 0) return move.length[n];
  return counted_string(caps, move, n).size();
}

void append_counted(const TerminalCaps& caps, const CountedCapability& move, int n, std::string& out) {
  if (n >= 0 && n <= MAX_TEXT_ROWS && move.length[n] != 0) {
    out.append(move.text[n], move.length[n]);
    return;
  }
  out += counted_string(caps, move, n);
}

size_t steps_length(const TerminalCaps& caps, const std::string& one, const CountedCapability& counted, int n) {
  Steps planned;
  return plan_steps(caps, one, counted, n, &planned) ? planned.bytes : SIZE_MAX;
}

void append_cheapest_move(const TerminalCaps& caps, int from_row, int from_column, int row, int column,
                          std::string& out) {
  if (from_row == row && from_column == column) return;
  // To the next row's start: no way is shorter than a one-byte carriage
  // return (left out at the row's start) and a one-byte line feed.
  if (from_row >= 0 && row == from_row + 1 && column == 0 && caps.cr.size() == 1 && caps.cud1.size() == 1) {
    if (from_column != 0) out += caps.cr;
    out += caps.cud1;
    return;
  }
  AxisMove across, down;
  bool have_relative = from_row >= 0 && horizontal(caps, from_column, column, &across) &&
                       vertical(caps, from_row, row, &down);
  size_t relative = across.bytes + down.bytes;
  bool home = row == 0 && column == 0 && !caps.home.empty();
  // Within 4 bytes, or the fewest a cursor address takes, none is shorter.
  bool address_may_be_shorter = relative > 4 && relative > kept_at_least(caps.cup);
  if (!have_relative || home || address_may_be_shorter) {
    size_t start = out.size();
    if (home) {
      out += caps.home;
    } else {
      out += caps.fill_in(caps.cup, row, column);
    }
    if (!have_relative || relative > out.size() - start) return;
    out.resize(start);
  }
  append_axis(caps, across, out);  // across first: it settles a cursor waiting to wrap
  append_axis(caps, down, out);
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
  size_t shortest = kept_at_least(caps.cup);
  if (!caps.cuf1.empty()) shortest = std::min(shortest, caps.cuf1.size());
  if (!caps.cuf.format.empty()) shortest = std::min(shortest, kept_at_least(caps.cuf.format));
  if (!caps.hpa.format.empty()) shortest = std::min(shortest, kept_at_least(caps.hpa.format));
  return shortest;
}

size_t shortest_step_right(const TerminalCaps& caps) {
  size_t shortest = SIZE_MAX;
  if (!caps.cuf1.empty()) shortest = caps.cuf1.size();
  if (!caps.cuf.format.empty()) shortest = std::min(shortest, kept_at_least(caps.cuf.format));
  return shortest;
}

size_t erase_at_least(const TerminalCaps& caps) { return kept_at_least(caps.ech.format); }
