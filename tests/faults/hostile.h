// Hostile input for the fault tests, and the checks that the terminal was
// never made to do anything the programs did not mean.
#pragma once

#include <sys/types.h>

#include <random>
#include <string>
#include <vector>

// Random bytes: every value, with long runs of Escape, CSI, OSC and DCS
// sequences (7-bit and 8-bit), C1 controls in UTF-8, NULs, CR, LF and tabs.
// Byte 26, which ends a DOS text, only when `with_byte_26`.
std::string hostile_bytes(std::mt19937& random, size_t length, bool with_byte_26);

// What a terminal would obey beyond drawing, in a program's output: string
// commands (OSC, DCS, APC, PM, SOS, in either form), C1 controls, bytes that
// are not UTF-8, and bells beyond `bells_allowed`. Empty when there is none.
std::string commands_beyond_drawing(const std::string& output, int bells_allowed);

// Processes whose current directory is `dir`: what a program left running.
std::vector<pid_t> processes_in(const std::string& dir);
