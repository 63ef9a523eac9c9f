// The key wait: reads the terminal's bytes, decodes them into keys and
// queues them, and acts on signals between reads.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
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
constexpr long ESCAPE_WAIT_NS = 25'000'000;

uint8_t pending[INPUT_BYTES];  // read but not yet decoded
size_t pending_length = 0;
std::deque<Key> queued;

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
// Before waiting, the flags are looked at again with the handled signals
// blocked, which only the poll unblocks: no resize or continue is missed
// between the look and the wait. A queued key takes no system call.
Key tty_read_key() {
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
    sigset_t old_mask;
    sigprocmask(SIG_BLOCK, handled_signals(), &old_mask);
    if (signal_waiting()) {
      sigprocmask(SIG_SETMASK, &old_mask, nullptr);
      continue;
    }
    bool queue_full = queued.size() >= MAX_QUEUED_KEYS;
    pollfd input{STDIN_FILENO, static_cast<short>(queue_full || pending_length == INPUT_BYTES ? 0 : POLLIN), 0};
    timespec escape_wait{0, ESCAPE_WAIT_NS};
    bool prefix_waiting = pending_length > 0 && !queue_full;
    int ready = ppoll(&input, 1, prefix_waiting ? &escape_wait : nullptr, &old_mask);
    int error = errno;
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    if (ready < 0) {
      if (error != EINTR) tty_lost();
    } else if (ready == 0) {
      decode_pending(false);  // nothing more came: a lone Escape, or a cut-off sequence
    } else if (input.revents & POLLIN) {
      if (!read_input()) tty_lost();
    } else if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      tty_lost();
    }
  }
}
