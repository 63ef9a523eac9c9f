#include "console/headless.h"

#include <deque>

#include "console/backend.h"
#include "console/console.h"

namespace {
std::deque<Key> script;
int bells = 0;
int frames = 0;

void headless_present(const uint8_t*, int, int, int) { ++frames; }
// The next scripted key; KeysExhausted when there is none.
Key headless_read_key() {
  if (script.empty()) throw KeysExhausted{};
  Key key = script.front();
  script.pop_front();
  return key;
}
void headless_bell() { ++bells; }
// What the scripted backend does to suspend, resume and end.
void nothing() {}

const Backend headless_backend = {headless_present, headless_read_key, headless_bell, nothing, nothing, nothing, nothing};
}  // namespace

void headless_start(int rows) {
  console_end();
  script.clear();
  bells = 0;
  frames = 0;
  console_attach(&headless_backend, rows);
}

void headless_type(const std::string& text) {
  for (char ch : text) script.push_back(Key{static_cast<unsigned char>(ch), 0});
}

void headless_type_extended(int scan) { script.push_back(Key{KEY_CODE_EXTENDED, scan}); }
int headless_bells() { return bells; }
int headless_frames() { return frames; }

std::string headless_row(int row) {
  const uint8_t* cell = screen_cells() + (row - 1) * ROW_BYTES;
  std::string text;
  for (int col = 0; col < SCREEN_COLS; ++col) text += static_cast<char>(cell[2 * col]);
  return text;
}

int headless_attribute(int column, int row) {
  return screen_cells()[(row - 1) * ROW_BYTES + (column - 1) * CELL_BYTES + 1];
}

// Tests have no platform screen: the console runs only once headless_start
// attached the scripted one.
const Backend* platform_backend_open(int*) { return nullptr; }
const char* platform_backend_failure() { return "no screen: the tests' console is headless"; }
void platform_set_break(bool) {}
