/*
 * Makes reproducible hostile bytes, scans terminal output for forbidden commands and finds
 * processes by working directory. The three jobs share no state. Generation draws only on the
 * caller's generator, so an equal generator state gives equal bytes. The scan decodes one
 * character at a time and reports the first offence with its byte offset.
 */
#include "tests/faults/hostile.h"

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace {
// Some literals are split because a \x escape swallows every hex digit after it: "\x1bc" would be
// one escape, not Escape and c.
const char* const SEQUENCES[] = {
    "\x1b[2J",          "\x1b[H",           "\x1b[?1049l",        "\x1b[?25l",     "\x1b[31;46m",
    "\x1b]0;owned\x07", "\x1b]2;title\x1b\\", "\x1b]52;c;aGk=\x07", "\x1bP+q544e\x1b\\", "\x1b_apc\x1b\\",
    "\x1b[6n",          "\x1b[c",           "\x1b[?1000h",        "\x1b" "c",         "\x1b(0",
    "\x9b" "2J",        "\x9d" "0;x\x9c",   "\xc2\x9b" "2J",      "\xc2\x9d" "0;x\x07", "\x1b[5;3H",
};
constexpr size_t SEQUENCE_COUNT = sizeof SEQUENCES / sizeof SEQUENCES[0];

// A random byte; without byte 26, which ends a DOS text, unless asked for.
uint8_t random_byte(std::mt19937& random, bool with_byte_26) {
  uint8_t b = static_cast<uint8_t>(random());
  // Replacing 26 rather than drawing again keeps one draw per byte, so both settings consume the
  // generator alike.
  return b == 26 && !with_byte_26 ? 27 : b;
}

// Appends a random piece of hostile text: a run of Escapes, a control
// sequence, NULs, a line end or random bytes.
void append_segment(std::string& out, std::mt19937& random, bool with_byte_26) {
  switch (random() % 8) {
    case 0:
      out.append(1 + random() % 40, '\x1b');
      break;
    case 1:
    case 2:
      out += SEQUENCES[random() % SEQUENCE_COUNT];
      break;
    case 3:
      out.append(1 + random() % 8, '\0');
      break;
    case 4:
      // Picks one character of the eight, not the whole string; CR and LF are likelier than tab.
      out += "\r\n\t\r\n\r\r\n"[random() % 8];
      break;
    default:
      for (int n = 1 + static_cast<int>(random() % 24); n > 0; --n)
        out += static_cast<char>(random_byte(random, with_byte_26));
  }
}

// The length of the UTF-8 character at `at`, or 0 when the bytes are not one.
size_t utf8_length(const std::string& s, size_t at, uint32_t* code_point) {
  uint8_t lead = static_cast<uint8_t>(s[at]);
  size_t need = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                : lead >= 0xF0 && lead <= 0xF4                 ? 4
                                                               : 0;
  if (need == 0 || at + need > s.size()) return 0;
  // The shift leaves the lead byte's payload bits: for C2 9B the mask is 1F, giving 2, then 2 << 6
  // | 1B = 9B, a C1 control.
  uint32_t cp = need == 1 ? lead : lead & (0x7F >> need);
  for (size_t i = 1; i < need; ++i) {
    uint8_t b = static_cast<uint8_t>(s[at + i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (b & 0x3F);
  }
  *code_point = cp;
  return need;
}

std::string at_offset(const char* what, size_t at) { return std::string(what) + " at byte " + std::to_string(at); }
}  // namespace

std::string hostile_bytes(std::mt19937& random, size_t length, bool with_byte_26) {
  std::string out;
  while (out.size() < length) append_segment(out, random, with_byte_26);
  // The last segment may overshoot, so the cut can leave a sequence unfinished at the end.
  out.resize(length);
  return out;
}

std::string commands_beyond_drawing(const std::string& output, int bells_allowed) {
  int bells = 0;
  for (size_t at = 0; at < output.size();) {
    uint32_t cp = 0;
    size_t n = utf8_length(output, at, &cp);
    // A raw 8-bit control such as 9B stops here, since it cannot lead a character; its two-byte
    // form reaches the C1 check.
    if (n == 0) return at_offset("a byte that is not UTF-8", at);
    if (cp >= 0x80 && cp <= 0x9F) return at_offset("a C1 control", at);
    if (cp == 7 && ++bells > bells_allowed) return at_offset("a bell the program did not ring", at);
    if (cp == 0x1b && at + 1 < output.size()) {
      char next = output[at + 1];
      if (next == ']' || next == 'P' || next == '_' || next == '^' || next == 'X')
        return at_offset("a string command (OSC, DCS, APC, PM or SOS)", at);
    }
    at += n;
  }
  return "";
}

std::vector<pid_t> processes_in(const std::string& dir) {
  std::vector<pid_t> found;
  std::error_code error;
  // The kernel's cwd links hold resolved paths, so symbolic links in `dir` must be resolved before
  // comparing. A `dir` that cannot be resolved gives an empty list.
  std::filesystem::path wanted = std::filesystem::canonical(dir, error);
  if (error) return found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* entry = readdir(proc)) {
    pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    // Names that are not numbers, such as "self", convert to 0 and are skipped.
    if (pid <= 0) continue;
    char target[PATH_MAX];
    std::string link = std::string("/proc/") + entry->d_name + "/cwd";
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    // readlink adds no terminator, hence the explicit length; a process that has gone or may not
    // be inspected gives -1 and is passed over.
    if (n > 0 && wanted == std::string(target, static_cast<size_t>(n))) found.push_back(pid);
  }
  closedir(proc);
  return found;
}
