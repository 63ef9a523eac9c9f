#include "console/terminal/xterm_description.h"

#include <cstring>

namespace {
// Families by name; a name is the family alone or the family, a dash and more.
constexpr const char* XTERM_FAMILIES[] = {"xterm", "tmux",  "screen", "kitty", "foot",   "wezterm",
                                          "ghostty", "alacritty", "vte", "gnome", "konsole"};

struct StringCapability {
  const char* name;
  const char* value;
};

// ECMA-48 and the xterm additions every one of those terminals implements.
constexpr StringCapability STRINGS[] = {
    {"cup", "\x1b[%i%p1%d;%p2%dH"},
    {"home", "\x1b[H"},
    {"cr", "\r"},
    {"cud1", "\n"},
    {"cuu1", "\x1b[A"},
    {"cuf1", "\x1b[C"},
    {"cub1", "\b"},
    {"cud", "\x1b[%p1%dB"},
    {"cuu", "\x1b[%p1%dA"},
    {"cuf", "\x1b[%p1%dC"},
    {"cub", "\x1b[%p1%dD"},
    {"hpa", "\x1b[%i%p1%dG"},
    {"vpa", "\x1b[%i%p1%dd"},
    {"il", "\x1b[%p1%dL"},
    {"dl", "\x1b[%p1%dM"},
    {"ich", "\x1b[%p1%d@"},
    {"ech", "\x1b[%p1%dX"},
    {"el", "\x1b[K"},
    {"ed", "\x1b[J"},
    {"clear", "\x1b[H\x1b[2J"},
    {"sgr0", "\x1b(B\x1b[m"},
    {"bold", "\x1b[1m"},
    {"rev", "\x1b[7m"},
    {"smacs", "\x1b(0"},
    {"rmacs", "\x1b(B"},
    {"acsc", "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
    {"bel", "\a"},
    {"u7", "\x1b[6n"},  // where the cursor is: asked to find out whether the terminal decodes UTF-8
    {"setaf", "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m"},
    {"setab", "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m"},
    // Keys, in the application mode forms terminfo gives.
    {"kcuu1", "\x1bOA"},
    {"kcud1", "\x1bOB"},
    {"kcuf1", "\x1bOC"},
    {"kcub1", "\x1bOD"},
    {"khome", "\x1bOH"},
    {"kend", "\x1bOF"},
    {"kpp", "\x1b[5~"},
    {"knp", "\x1b[6~"},
    {"kich1", "\x1b[2~"},
    {"kdch1", "\x1b[3~"},
    {"kcbt", "\x1b[Z"},
    {"kf1", "\x1bOP"},
    {"kf2", "\x1bOQ"},
    {"kf3", "\x1bOR"},
    {"kf4", "\x1bOS"},
    {"kf5", "\x1b[15~"},
    {"kf6", "\x1b[17~"},
    {"kf7", "\x1b[18~"},
    {"kf8", "\x1b[19~"},
    {"kf9", "\x1b[20~"},
    {"kf10", "\x1b[21~"},
    {"kf11", "\x1b[23~"},
    {"kf12", "\x1b[24~"},
};

// No bce: an erase fills with the current background in xterm and tmux but
// with the default one in GNU screen (unless its user turns it on), so where
// the terminal is known only by name, blanks are written as spaces.
constexpr const char* FLAGS[] = {"am", "xenl"};

struct NumberCapability {
  const char* name;
  int value;
};
constexpr NumberCapability NUMBERS[] = {{"colors", 256}, {"cols", 80}, {"lines", 24}};
}  // namespace

bool xterm_compatible_name(const char* term) {
  for (const char* family : XTERM_FAMILIES) {
    size_t length = std::strlen(family);
    if (std::strncmp(term, family, length) == 0 && (term[length] == '\0' || term[length] == '-')) return true;
  }
  return false;
}

const char* xterm_string(const char* name) {
  for (const StringCapability& s : STRINGS)
    if (std::strcmp(s.name, name) == 0) return s.value;
  return nullptr;
}

bool xterm_flag(const char* name) {
  for (const char* flag : FLAGS)
    if (std::strcmp(flag, name) == 0) return true;
  return false;
}

int xterm_number(const char* name) {
  for (const NumberCapability& n : NUMBERS)
    if (std::strcmp(n.name, name) == 0) return n.value;
  return -1;
}
