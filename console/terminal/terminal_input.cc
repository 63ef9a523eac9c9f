// The key wait: reads the terminal's bytes, decodes them into keys and
// queues them, and acts on signals between reads.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>

#include "console/backend.h"
#include "console/console.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_parts.h"
#include "console/terminal/utf8_probe.h"

namespace {
constexpr size_t INPUT_BYTES = 64;
constexpr size_t MAX_QUEUED_KEYS = 1024;  // beyond this, input waits in the terminal
constexpr int ESCAPE_WAIT_MS = 25;

uint8_t pending[INPUT_BYTES];  // read but not yet decoded
size_t pending_length = 0;
std::deque<Key> queued;

// The wake pipe: a signal handler writes to it, and the key wait polls it
// beside the terminal. Both ends close on exec, so the menu program never
// gets them; without it (no descriptors left) a signal is acted on at the
// next key instead.
volatile sig_atomic_t wake_pipe[2] = {-1, -1};

void open_wake_pipe() {
  if (wake_pipe[0] >= 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wake_pipe[1] = ends[1];
  wake_pipe[0] = ends[0];
}

void drain_wake_pipe() {
  char bytes[64];
  while (read(wake_pipe[0], bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes)) {
  }
}

// A key typed while the size notice shows is dropped, so nothing typed at
// the notice acts later; only Ctrl-C acts, and ends the program.
void take_key(const Key& key) {
  if (key.code == KEY_CODE_NONE) return;
  if (!tty_hidden()) {
    queued.push_back(key);
  } else if (key.code == KEY_CODE_CTRL_C) {
    console_break();
  }
}

// Decodes what has been read into keys; with more_may_follow, the start of a
// longer sequence stays pending.
void decode_pending(bool more_may_follow) {
  size_t at = 0;
  while (at < pending_length && queued.size() < MAX_QUEUED_KEYS) {
    Key key{};
    size_t used = decode_key(pending + at, pending_length - at, more_may_follow, &key);
    if (used == 0) break;
    at += used;
    take_key(key);
  }
  std::memmove(pending, pending + at, pending_length - at);
  pending_length -= at;
}

// Reads what the terminal has sent; false when it has gone away.
bool read_input() {
  ssize_t got = read(STDIN_FILENO, pending + pending_length, INPUT_BYTES - pending_length);
  if (got > 0) {
    pending_length += static_cast<size_t>(got);
    decode_pending(true);
    return true;
  }
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}
}  // namespace

void tty_input_reset() {
  pending_length = take_keys_typed_during_probe(pending, INPUT_BYTES);
  expect_position_reports(take_position_reports_owed());
  queued.clear();
}

// Keys queued before the size notice came up wait until the screen is back.
// A resize or a continue that comes after the flags were looked at ends the
// wait through the wake pipe, so none is missed between the look and the
// wait, and no signal mask is touched on the way. A queued key takes no
// system call; a typed one takes the poll and the read.
Key tty_read_key() {
  open_wake_pipe();
  for (;;) {
    if (signal_waiting()) {
      act_on_signals();
      continue;
    }
    if (int rows = tty_take_rows_due()) {
      console_resize(rows);
      continue;
    }
    if (!tty_hidden() && !queued.empty()) {
      Key key = queued.front();
      queued.pop_front();
      return key;
    }
    bool queue_full = queued.size() >= MAX_QUEUED_KEYS;
    pollfd waits[2] = {{STDIN_FILENO, static_cast<short>(queue_full || pending_length == INPUT_BYTES ? 0 : POLLIN), 0},
                       {wake_pipe[0], POLLIN, 0}};
    bool prefix_waiting = pending_length > 0 && !queue_full;
    int ready = poll(waits, 2, prefix_waiting ? ESCAPE_WAIT_MS : -1);
    if (ready < 0) {
      if (errno != EINTR) tty_lost();
      continue;
    }
    if (waits[1].revents & POLLIN) drain_wake_pipe();
    const pollfd& input = waits[0];
    if (ready == 0) {
      decode_pending(false);  // nothing more came: a lone Escape, or a cut-off sequence
    } else if (input.revents & POLLIN) {
      if (!read_input()) tty_lost();
    } else if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      tty_lost();
    }
  }
}

void wake_key_wait() {
  int fd = wake_pipe[1];
  if (fd >= 0) (void)!write(fd, "", 1);  // a full pipe wakes the wait already
}
