// Planning the cursor's moves: the cheapest of the terminal's ways from one
// cell to another, and the fewest bytes any of them can take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/terminal/terminal_caps.h"

// `capability` filled in for the count `n`, formatted once and kept.
std::string counted_string(const TerminalCaps& caps, const CountedCapability& capability, int n);
// Its length, and the string appended, from the formatted ones kept where it can.
size_t counted_length(const TerminalCaps& caps, const CountedCapability& capability, int n);
void append_counted(const TerminalCaps& caps, const CountedCapability& capability, int n, std::string& out);
// The bytes of the shorter of `one` repeated `n` times and `counted` for n;
// SIZE_MAX when the terminal has neither.
size_t steps_length(const TerminalCaps& caps, const std::string& one, const CountedCapability& counted, int n);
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
// The fewest bytes an erase of characters takes.
size_t erase_at_least(const TerminalCaps& caps);
