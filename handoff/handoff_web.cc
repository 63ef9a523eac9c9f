// The hand-off in a web page: the page of the program started replaces the
// running program's page. The package's menu, ardel.html, gets the argument
// vector in its address (ardel.html?args=ardel.exe,two); another program's
// page its one file (pager.html?file=sample.txt). The replaced page leaves no
// entry in the history, as a replaced program leaves nothing to return to.
#include <emscripten.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "handoff/handoff.h"

// Gives 0 when the page is not there; otherwise navigates and never
// resolves, so that nothing of the program runs after it.
EM_ASYNC_JS(int, page_replace_with, (const char* page, const char* address),
            { return await webConsole.replaceWith(UTF8ToString(page), UTF8ToString(address)); });

namespace {
constexpr uint8_t MESSAGE_COLOURS = 0x07;  // light grey on black

// A text as it may stand in an address's query: every byte but the
// unreserved characters percent-encoded.
std::string address_text(const char* text) {
  static const char* const digits = "0123456789ABCDEF";
  std::string result;
  for (const char* p = text; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (std::isalnum(c) || std::strchr("-_.~", c)) {
      result += static_cast<char>(c);
    } else {
      result += '%';
      result += digits[c >> 4];
      result += digits[c & 15];
    }
  }
  return result;
}

// The menu page's arguments are the vector less its first element, the
// program name, as the menu program gets them; another program's page takes
// its first argument as its file.
std::string page_address(const std::string& page, const char* program, const char* const args[]) {
  if (std::strcmp(program, MENU_PROGRAM) == 0) {
    std::string address = page + "?args=";
    for (int i = 1; args[i]; ++i) address += std::string(i > 1 ? "," : "") + address_text(args[i]);
    return address;
  }
  return args[0] && args[1] ? page + "?file=" + address_text(args[1]) : page;
}

// "ardel.exe" is ardel.html, "pager" pager.html.
std::string page_of(const char* program) {
  std::string name = program;
  size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".html";
}

// The reason on the last row, as the page has no other output a user sees.
void show_on_last_row(const char* message) {
  uint8_t* row = screen_cells() + (screen_rows() - 1) * ROW_BYTES;
  size_t length = std::strlen(message);
  for (int col = 0; col < SCREEN_COLS; ++col) {
    row[col * CELL_BYTES] = col < static_cast<int>(length) ? static_cast<uint8_t>(message[col]) : ' ';
    row[col * CELL_BYTES + 1] = MESSAGE_COLOURS;
  }
}
}  // namespace

int replace_program(const char* program, const char* const args[]) {
  std::string page = page_of(program);
  console_suspend();  // the last frame is shown while the next page loads
  page_replace_with(page.c_str(), page_address(page, program, args).c_str());
  console_resume();
  return ENOENT;
}

int hand_off(MenuVector vector) {
  const char* args[HANDOFF_ARGS];
  fill_menu_args(vector, args);
  return replace_program(MENU_PROGRAM, args);
}

// The page's programs are all in the page's own folder.
bool enter_program_folder(const char*) { return true; }

void hand_off_at_end(MenuVector vector, const char* program) {
  int error = hand_off(vector);
  char message[160];
  describe_failed_hand_off(message, sizeof message, program, error);
  if (!console_active()) {
    std::fprintf(stderr, "%s\n", message);
    return;
  }
  show_on_last_row(message);
  console_end();
}
