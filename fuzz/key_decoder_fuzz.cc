// The key decoder fed any bytes, whole and cut into pieces as a terminal's
// writes may cut them: every call consumes what it says, gives a key a PC
// could give, and the keys do not depend on where the pieces were cut.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "console/terminal/key_decoder.h"
#include "fuzz/fuzz_check.h"

namespace {
// Sequences a terminal description may give for its keys.
struct TerminalKeySequence {
  const char* bytes;
  int scan;
};
constexpr TerminalKeySequence TERMINAL_KEYS[] = {
    {"\033OA", SCAN_UP}, {"\033OP", SCAN_F1}, {"\033[3~", SCAN_DELETE}, {"\033[15~", SCAN_F1 + 4}};

// A decoded key is a byte, and a scan code a byte other than 0.
void check_key(const Key& key) {
  if (key.code == KEY_CODE_NONE) return;
  fuzz_check(key.code >= 0 && key.code <= 255, "a key code is a byte");
  if (key.code == KEY_CODE_EXTENDED) fuzz_check(key.scan >= 1 && key.scan <= 255, "a scan code is a byte, not 0");
}

// Decodes `pending` as far as it can; with `final` nothing is left over.
void decode_pending(std::vector<uint8_t>& pending, bool final, std::vector<Key>& keys) {
  size_t at = 0;
  while (at < pending.size()) {
    Key key{-2, -2};
    size_t left = pending.size() - at;
    size_t n = decode_key(pending.data() + at, left, !final, &key);
    fuzz_check(n <= left, "a key takes no more bytes than there are");
    if (n == 0) {
      fuzz_check(!final, "with nothing more to come a key is always decoded");
      break;
    }
    check_key(key);
    Key again{-2, -2};
    fuzz_check(decode_key(pending.data() + at, left, false, &again) == n, "a complete key decodes the same at the end");
    fuzz_check(again.code == key.code && again.scan == key.scan, "a complete key is the same key at the end");
    keys.push_back(key);
    at += n;
  }
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
}

// The keys of `bytes` arriving in pieces of `piece` bytes.
std::vector<Key> decode_in_pieces(const uint8_t* bytes, size_t size, size_t piece) {
  std::vector<Key> keys;
  std::vector<uint8_t> pending;
  for (size_t at = 0; at < size; at += piece) {
    size_t n = std::min(piece, size - at);
    pending.insert(pending.end(), bytes + at, bytes + at + n);
    decode_pending(pending, false, keys);
  }
  decode_pending(pending, true, keys);
  return keys;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  clear_terminal_keys();
  if (data[0] & 1)
    for (const TerminalKeySequence& t : TERMINAL_KEYS) add_terminal_key(t.bytes, Key{KEY_CODE_EXTENDED, t.scan});
  size_t piece = 1 + data[0] / 2 % 8;
  std::vector<Key> whole = decode_in_pieces(data + 1, size - 1, size);
  std::vector<Key> cut = decode_in_pieces(data + 1, size - 1, piece);
  fuzz_check(whole.size() == cut.size(), "as many keys whether the bytes come at once or in pieces");
  for (size_t i = 0; i < whole.size(); ++i)
    fuzz_check(whole[i].code == cut[i].code && whole[i].scan == cut[i].scan, "the same keys however the bytes are cut");
  return 0;
}
