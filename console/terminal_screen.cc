// Shows the cell memory on the terminal: each frame encoded against what the
// terminal shows and sent with one write, and the size notice when the
// terminal is too small.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "console/console.h"
#include "console/frame_encoder.h"
#include "console/size_notice.h"
#include "console/terminal_caps.h"
#include "console/terminal_parts.h"

namespace {
TerminalCaps caps;
TerminalView view;
std::string out;  // the bytes of the frame being built
bool output_lost = false;
int described_rows = MIN_TEXT_ROWS, described_cols = SCREEN_COLS;  // the size terminfo gives

int console_rows = MIN_TEXT_ROWS;
bool utf8 = false;
// The console's cell memory, as last presented: a redraw (after a resize or
// on taking the terminal up again) happens while the program waits, so the
// cells are still those of that frame.
const uint8_t* latest = nullptr;
int cursor_x = 1, cursor_y = 1;
bool hidden = false;
bool redraw_due = true;  // the terminal's screen is not ours yet

bool write_all(const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t written = write(STDOUT_FILENO, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      pollfd output{STDOUT_FILENO, POLLOUT, 0};
      poll(&output, 1, -1);
    } else if (written == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

// Sends what has been built; a terminal that takes no more is lost.
void send() {
  bool sent = output_lost || write_all(out.data(), out.size());
  out.clear();
  if (!sent) {
    output_lost = true;
    terminal_lost();
  }
}

void terminal_size(int* height, int* width) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    *height = size.ws_row;
    *width = size.ws_col;
  } else {
    *height = described_rows > 0 ? described_rows : MIN_TEXT_ROWS;
    *width = described_cols > 0 ? described_cols : SCREEN_COLS;
  }
}

void show_notice() {
  std::vector<std::string> lines = size_notice_lines(SCREEN_COLS, console_rows, view.width, utf8);
  int top = std::max(0, (view.height - static_cast<int>(lines.size())) / 2);
  for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < view.height; ++i) {
    int left = std::max(0, (view.width - notice_width(lines[i])) / 2);
    encode_move(caps, view, top + static_cast<int>(i), left, out);
    out += lines[i];
    view.row = -1;
  }
}
}  // namespace

bool screen_open(bool utf8_locale, int* rows) {
  if (!terminal_caps_load(caps, utf8_locale, &described_rows, &described_cols)) return false;
  int height, width;
  terminal_size(&height, &width);
  console_rows = *rows = std::clamp(height, MIN_TEXT_ROWS, MAX_TEXT_ROWS);
  utf8 = utf8_locale;
  latest = nullptr;
  cursor_x = cursor_y = 1;
  hidden = false;
  output_lost = false;
  out.clear();
  return true;
}

void screen_close() {
  terminal_caps_release();
  out.clear();
  out.shrink_to_fit();
}

void screen_enter() {
  out += caps.smcup;
  redraw_due = true;
}

void screen_leave() {
  if (view.height > 0) encode_move(caps, view, view.height - 1, 0, out);
  encode_default_pen(caps, view, out);
  out += caps.rmcup;
  send();
  redraw_due = true;
}

void terminal_present(const uint8_t* cells, int rows, int x, int y) {
  if (rows < console_rows) return;  // not this console's screen
  latest = cells;
  cursor_x = std::clamp(x, 1, SCREEN_COLS);
  cursor_y = std::clamp(y, 1, console_rows);
  if (redraw_due) {
    terminal_redraw();
  } else if (!hidden) {
    encode_frame(caps, view, latest, console_rows, cursor_x, cursor_y, out);
    if (!out.empty()) send();
  }
}

void terminal_bell() {
  out += caps.bel;
  if (!out.empty()) send();
}

void terminal_redraw() {
  int height, width;
  terminal_size(&height, &width);
  view_forget(view, width, height);
  encode_clear(caps, view, out);
  redraw_due = false;
  hidden = width < SCREEN_COLS || height < console_rows;
  if (hidden) {
    show_notice();
  } else if (latest) {
    encode_frame(caps, view, latest, console_rows, cursor_x, cursor_y, out);
  }
  send();
}

bool screen_hidden() { return hidden; }
