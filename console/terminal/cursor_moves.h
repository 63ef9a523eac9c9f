// Planning the cursor's moves: the cheapest of the terminal's ways from one
// cell to another, and the fewest bytes any of them can take.
#pragma once

#include <cstddef>
#include <string>

#include "console/terminal/terminal_caps.h"

// `capability` filled in for the count `n`, formatted once and kept.
std::string counted_string(const TerminalCaps& caps, const CountedCapability& capability, int n);
// The shorter of `one` repeated `n` times and `counted` for n; false when
// the terminal has neither.
bool steps(const TerminalCaps& caps, const std::string& one, const CountedCapability& counted, int n, std::string* way);
// Appends the cheapest move from `from_row`, `from_column` to `row`, `column`
// (0-based). A from_row of -1 is an unknown cursor; a from_column of -1 an
// unknown column on a known row.
void append_cheapest_move(const TerminalCaps& caps, int from_row, int from_column, int row, int column,
                          std::string& out);

// The fewest bytes a capability's format sends.
size_t format_at_least(const std::string& format);
// The fewest bytes any move right along a row takes.
size_t shortest_move_right(const TerminalCaps& caps);
// The fewest bytes a step right takes: one step, or a counted one.
size_t shortest_step_right(const TerminalCaps& caps);
