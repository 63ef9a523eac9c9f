// Shows the cell memory on the terminal: each frame encoded against what the
// terminal shows and sent with one write, and the size notice when the
// terminal is too small.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/size_notice.h"
#include "console/terminal/frame_encoder.h"
#include "console/terminal/terminal_caps.h"
#include "console/terminal/terminal_charset.h"
#include "console/terminal/terminal_parts.h"
#include "console/terminal/terminal_write.h"
#include "console/terminal/utf8_probe.h"

namespace {
TerminalCaps caps;
FrameEncoder encoder;
TerminalView& view = encoder.view;
std::string out;  // the bytes of the frame being built
bool output_lost = false;
int described_rows = MIN_TERMINAL_ROWS, described_cols = SCREEN_COLS;  // the size terminfo gives

int console_rows = MIN_TERMINAL_ROWS;
// The window's height, when the console's row count is to follow it; 0 when
// it already does.
int rows_due = 0;
// The console's cell memory, as last presented: a redraw (after a resize or
// on taking the terminal up again) happens while the program waits, so the
// cells are still those of that frame.
const uint8_t* latest = nullptr;
int cursor_x = 1, cursor_y = 1;
bool hidden = false;
bool redraw_due = true;  // the terminal's screen is not ours yet
bool clear_at_end = false;

// What tty_end sends, in two copies: one is rebuilt while a signal handler
// may be sending the other.
struct EndBytes {
  char bytes[160];
  size_t length;
};
EndBytes end_bytes[2];
volatile sig_atomic_t end_bytes_ready = 0;  // the copy to send

// Sends what has been built; a terminal that takes no more is lost.
void send() {
  bool sent = output_lost || tty_write_all(out.data(), out.size());
  out.clear();
  if (!sent) {
    output_lost = true;
    tty_lost();
  }
}

// The same for the last bytes: a terminal that is gone is no news then.
void send_last() {
  if (!output_lost) output_lost = !tty_write_all(out.data(), out.size());
  out.clear();
}

// The screen cleared and the cursor at the top left.
std::string clear_bytes() {
  return caps.clear.empty() ? format_capability(caps.cup, 0, 0) + caps.ed : caps.clear;
}

// The terminal's own colours, out of the line-drawing set, and the cursor on
// the line below the console's last row; the notice is cleared instead, and
// so is the screen when the program asked for that.
void prepare_end_bytes() {
  std::string text = caps.sgr0 + caps.rmacs;
  text += hidden || clear_at_end ? clear_bytes() : format_capability(caps.cup, console_rows - 1, 0) + "\r\n";
  EndBytes& next = end_bytes[1 - end_bytes_ready];
  next.length = std::min(text.size(), sizeof next.bytes);
  std::memcpy(next.bytes, text.data(), next.length);
  end_bytes_ready = 1 - end_bytes_ready;
}

// The terminal's size now; what its description says when the terminal does not say.
void terminal_size(int* height, int* width) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    *height = size.ws_row;
    *width = size.ws_col;
  } else {
    *height = described_rows > 0 ? described_rows : PC_TEXT_ROWS;
    *width = described_cols > 0 ? described_cols : SCREEN_COLS;
  }
}

// Builds the size notice, centred on the terminal.
void show_notice() {
  std::vector<std::string> lines = size_notice_lines(SCREEN_COLS, MIN_TERMINAL_ROWS, view.width, caps.utf8);
  int top = std::max(0, (view.height - static_cast<int>(lines.size())) / 2);
  for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < view.height; ++i) {
    int left = std::max(0, (view.width - notice_width(lines[i])) / 2);
    encode_move(caps, view, top + static_cast<int>(i), left, out);
    out += lines[i];
    view.row = -1;
  }
}
}  // namespace

CapsLoad tty_open(const char* codeset, int* rows) {
  CapsLoad loaded = terminal_caps_load(caps, &described_rows, &described_cols);
  if (loaded != CapsLoad::loaded) return loaded;
  GlyphSource source = terminal_glyph_source(codeset, locale_one_column);
  if (source.ask_terminal) source.utf8 = probe_utf8(terminal_string("u7")) == Utf8Probe::decodes;
  complete_caps(caps, source, terminal_string("acsc"));
  int height, width;
  terminal_size(&height, &width);
  console_rows = *rows = std::clamp(height, MIN_TERMINAL_ROWS, MAX_TEXT_ROWS);
  rows_due = 0;
  latest = nullptr;
  cursor_x = cursor_y = 1;
  hidden = false;
  clear_at_end = false;
  output_lost = false;
  out.clear();
  prepare_end_bytes();
  return loaded;
}

void tty_close() {
  terminal_caps_release();
  out.clear();
  out.shrink_to_fit();
}

void tty_enter() { redraw_due = true; }

void tty_leave() {
  encode_default_pen(caps, view, out);
  send_last();
  redraw_due = true;
}

void tty_end() {
  size_t length;
  const char* bytes = tty_end_bytes(&length);
  out.assign(bytes, length);
  send_last();
  redraw_due = true;
}

void tty_clear_at_end() {
  clear_at_end = true;
  prepare_end_bytes();
}

const char* tty_end_bytes(size_t* length) {
  const EndBytes& ready = end_bytes[end_bytes_ready];
  *length = ready.length;
  return ready.bytes;
}

void tty_present(const uint8_t* cells, int rows, int x, int y) {
  if (rows < console_rows) return;  // not this console's screen
  latest = cells;
  cursor_x = std::clamp(x, 1, SCREEN_COLS);
  cursor_y = std::clamp(y, 1, console_rows);
  if (signal_waiting()) act_on_signals();  // resized or continued: redrawn whole
  if (redraw_due) {
    tty_redraw();
  } else if (!hidden) {
    encode_frame(caps, encoder, latest, console_rows, cursor_x, cursor_y, out);
    if (!out.empty()) send();
  }
}

void tty_bell() {
  out += caps.bel;
  if (!out.empty()) send();
}

void tty_redraw() {
  int height, width;
  terminal_size(&height, &width);
  view_forget(view, width, height);
  encode_clear(caps, view, out);
  redraw_due = false;
  bool was_hidden = hidden;
  hidden = width < SCREEN_COLS || height < MIN_TERMINAL_ROWS;
  if (hidden != was_hidden) prepare_end_bytes();
  int rows = std::min(height, MAX_TEXT_ROWS);
  rows_due = !hidden && rows != console_rows ? rows : 0;
  if (hidden) {
    show_notice();
  } else if (latest) {
    encode_frame(caps, encoder, latest, console_rows, cursor_x, cursor_y, out);
  }
  send();
}

bool tty_hidden() { return hidden; }

int tty_take_rows_due() {
  int rows = rows_due;
  if (rows == 0) return 0;
  rows_due = 0;
  console_rows = rows;
  redraw_due = true;  // the frame at the new size is drawn whole
  prepare_end_bytes();
  return rows;
}
