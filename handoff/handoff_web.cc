// The hand-off in a web page: the page of the package's menu, ardel.html,
// replaces the program's page, with the argument vector in its address
// (ardel.html?args=ardel.exe,two). The replaced page leaves no entry in the
// history, as a replaced program leaves nothing to return to.
#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "handoff/handoff.h"

// Gives 0 when ardel.html is not there; otherwise navigates and never
// resolves, so that nothing of the program runs after it.
EM_ASYNC_JS(int, page_replace_with_menu, (const char* address), {
  return await webConsole.replaceWithMenu(UTF8ToString(address));
});

namespace {
constexpr uint8_t MESSAGE_COLOURS = 0x07;  // light grey on black

// The menu page's address: its arguments are the vector less its first
// element, the program name, as the menu program gets them.
std::string menu_address(const char* const args[HANDOFF_ARGS]) {
  std::string address = "ardel.html?args=";
  for (int i = 1; i < HANDOFF_ARGS && args[i]; ++i) address += std::string(i > 1 ? "," : "") + args[i];
  return address;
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

int hand_off(MenuVector vector) {
  const char* args[HANDOFF_ARGS];
  fill_menu_args(vector, args);
  console_suspend();  // the last frame is shown while the menu page loads
  page_replace_with_menu(menu_address(args).c_str());
  console_resume();
  return ENOENT;
}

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
