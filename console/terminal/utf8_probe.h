// Finds out whether the terminal decodes UTF-8, for a locale that does not
// say: the terminal is asked where its cursor is, shown one two-byte
// character, and asked again. A terminal that decodes UTF-8 moved one
// column, one that does not moved two; one that does not answer within a
// short time is taken to have no such report, and is shown nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class Utf8Probe { decodes, does_not, no_answer };

// Asks the terminal on standard input and output, which must be one;
// `ask_position` is its request for a cursor position report. Keys typed
// meanwhile are kept for take_keys_typed_during_probe; signals that come
// meanwhile act once the terminal's modes are back as they were.
Utf8Probe probe_utf8(const std::string& ask_position);

// Moves the bytes typed while the terminal was asked into `into`, in order,
// and forgets them; how many.
size_t take_keys_typed_during_probe(uint8_t* into, size_t room);

// How many position reports the terminal was asked for and has not sent
// (0 or 1): one that comes later must not be read as a key. Forgets them.
int take_position_reports_owed();

// Removes the first whole cursor position report (ESC [ row ; column R) from
// `input`, leaving the bytes around it; false when it holds none.
bool take_position_report(std::string& input, int* row, int* column);
