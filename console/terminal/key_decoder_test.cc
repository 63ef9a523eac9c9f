/*
 * Feeds byte strings to the key decoder and compares the keys that come out. Two helpers do the
 * feeding: one passes the bytes as a finished burst, the other lets them arrive one at a time and
 * then ends the input, and the case table must give the same keys through both. The later tests
 * call the decoder's setup functions, whose terminal keys and owed position reports are state that
 * outlives a call. The table assumes neither is set, so a test that sets them has to put them back
 * before it ends.
 */
#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Extended keys print as [0,scan] and the rest as [code], so Up is [0,72] and 'a' is [97]. The
// scan field of a key that is not extended is left out and therefore not compared.
std::string describe(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& k : keys)
    text += k.code == KEY_CODE_EXTENDED ? "[0," + std::to_string(k.scan) + "]"
                                        : "[" + std::to_string(k.code) + "]";
  return text;
}

// Decodes a whole burst of input as the backend does once nothing more comes:
// every key in order, the no-keys left out.
std::vector<Key> decode_burst(const std::string& bytes) {
  std::vector<Key> keys;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t at = 0;
  while (at < bytes.size()) {
    Key key{};
    size_t n = decode_key(data + at, bytes.size() - at, false, &key);
    EXPECT_GE(n, 1u) << "stuck at byte " << at;
    // EXPECT_GE records a failure without leaving the function, so the loop has to stop here or it
    // would try the same byte for ever.
    if (n == 0) break;
    at += n;
    if (key.code != KEY_CODE_NONE) keys.push_back(key);
  }
  return keys;
}

// The same bytes arriving one at a time, decoded as they come; the end of
// input stands for the escape timeout.
std::vector<Key> decode_trickle(const std::string& bytes) {
  std::vector<Key> keys;
  std::string pending;
  auto drain = [&](bool more) {
    // One new byte can release more than one key. After E0, which waits, the byte 80 is out of
    // range for a second byte, so E0 becomes one '?' and 80, now first, becomes another.
    while (!pending.empty()) {
      Key key{};
      size_t n = decode_key(reinterpret_cast<const uint8_t*>(pending.data()), pending.size(),
                            more, &key);
      // Zero means the pending bytes are an unfinished sequence: they stay in place for the next
      // byte to extend.
      if (n == 0) return;
      pending.erase(0, n);
      if (key.code != KEY_CODE_NONE) keys.push_back(key);
    }
  };
  for (char c : bytes) {
    pending += c;
    drain(true);
  }
  // Settles what is still waiting: a lone Escape becomes 27, while ESC [ 1 ; 5 is dropped without
  // a key.
  drain(false);
  return keys;
}

// Expected scan codes are written as plain numbers, so the table also pins the values of the SCAN_
// constants: ESC [ A passes only if SCAN_UP is 72.
constexpr Key ext(int scan) { return Key{KEY_CODE_EXTENDED, scan}; }
constexpr Key chr(int code) { return Key{code, 0}; }

struct Case {
  const char* name;
  // A NUL byte needs the counted constructor, as in the Ctrl-@ case, because a plain literal ends
  // at its first NUL.
  std::string bytes;
  std::vector<Key> keys;
};

// Results of KEY_CODE_NONE never reach the lists, so most sequences that are no key are followed
// by a letter: were one consumed too short, its remaining bytes would appear before that letter.
// Literals such as "\x1b" "a" are split because a hex escape takes every hex digit after it, and
// "\x1ba" would be a single escape.
const Case CASES[] = {
    // Character keys and the DOS codes of the control keys.
    {"letters", "aZ5 ~", {chr('a'), chr('Z'), chr('5'), chr(' '), chr('~')}},
    {"enter as CR and as LF", "\r\n", {chr(13), chr(13)}},
    {"backspace as DEL and as BS", "\x7f\b", {chr(8), chr(8)}},
    {"tab and Ctrl-C", "\t\x03", {chr(9), chr(3)}},
    {"Ctrl-Z", "\x1a", {chr(26)}},
    {"Ctrl-@ is 0 then 3", std::string(1, '\0'), {ext(3)}},
    // Cursor keys, normal and application mode.
    {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", {ext(72), ext(80), ext(77), ext(75)}},
    {"arrows SS3", "\x1bOA\x1bOB\x1bOC\x1bOD", {ext(72), ext(80), ext(77), ext(75)}},
    {"home end CSI", "\x1b[H\x1b[F", {ext(71), ext(79)}},
    {"home end SS3", "\x1bOH\x1bOF", {ext(71), ext(79)}},
    // The ~ forms of every terminal family.
    {"editing keys", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
     {ext(71), ext(82), ext(83), ext(79), ext(73), ext(81)}},
    {"home end 7~ 8~", "\x1b[7~\x1b[8~", {ext(71), ext(79)}},
    {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
    {"F1-F5 11~-15~", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
     {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"F6-F12", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {ext(64), ext(65), ext(66), ext(67), ext(68), ext(133), ext(134)}},
    {"linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"shift-tab", "\x1b[Z", {ext(15)}},
    {"keypad enter", "\x1bOM", {chr(13)}},
    // Modifiers are taken as the base key.
    {"ctrl-up", "\x1b[1;5A", {ext(72)}},
    {"shift-end", "\x1b[1;2F", {ext(79)}},
    {"ctrl-pgdn", "\x1b[6;5~", {ext(81)}},
    {"shift-F1 CSI and SS3", "\x1b[1;2P\x1bO2P", {ext(59), ext(59)}},
    {"alt-del", "\x1b[3;3~", {ext(83)}},
    {"F3 CSI, alone and with modifiers", "\x1b[R\x1b[1R\x1b[1;2R\x1b[1;16R", {ext(61), ext(61), ext(61), ext(61)}},
    {"urxvt shift arrows", "\x1b[a\x1b[b\x1b[c\x1b[d", {ext(72), ext(80), ext(77), ext(75)}},
    {"urxvt ctrl arrows", "\x1bOa\x1bOb\x1bOc\x1bOd", {ext(72), ext(80), ext(77), ext(75)}},
    // Alt with letters (either case) and digits.
    {"alt top row", "\x1bq\x1bp", {ext(16), ext(25)}},
    {"alt middle row", "\x1b" "a\x1bL", {ext(30), ext(38)}},
    {"alt bottom row", "\x1bz\x1bM", {ext(44), ext(50)}},
    {"alt digits", "\x1b" "1\x1b" "9\x1b" "0", {ext(120), ext(128), ext(129)}},
    {"alt-O alone is Alt-O", "\x1bO", {ext(24)}},
    {"alt with punctuation is no key", "\x1b,x", {chr('x')}},
    // Escape.
    {"escape alone", "\x1b", {chr(27)}},
    {"escape escape", "\x1b\x1b", {chr(27), chr(27)}},
    {"escape then arrow", "\x1b\x1b[A", {chr(27), ext(72)}},
    {"escape then enter", "\x1b\r", {chr(27), chr(13)}},
    // Sequences that are no key are consumed whole.
    {"unknown CSI", "\x1b[99;1Xa", {chr('a')}},
    {"unknown tilde number", "\x1b[99~\x1b[200~b", {chr('b')}},
    {"private CSI", "\x1b[?1;2cq", {chr('q')}},
    {"CSI with intermediate", "\x1b[1 qr", {chr('r')}},
    {"cursor position reports", "\x1b[12;40Ra\x1b[1;17Rb\x1b[25;1R", {chr('a'), chr('b')}},
    {"SGR mouse", "\x1b[<0;12;5Mx\x1b[<0;12;5m", {chr('x')}},
    {"X10 mouse", "\x1b[M !!y", {chr('y')}},
    {"unknown SS3", "\x1bOzk", {chr('k')}},
    {"unknown linux key", "\x1b[[Zk", {chr('k')}},
    {"CSI broken by a control", "\x1b[1\x03", {chr(3)}},
    {"CSI broken by escape", "\x1b[\x1b[B", {ext(80)}},
    // Cut off by the timeout: dropped whole, never 27 and letters.
    {"cut CSI", "\x1b[", {}},
    {"cut CSI with parameters", "\x1b[1;5", {}},
    {"cut tilde", "\x1b[2", {}},
    {"cut SS3 modifier", "\x1bO5", {}},
    {"cut linux", "\x1b[[", {}},
    {"cut mouse", "\x1b[M ", {}},
    // UTF-8 and invalid UTF-8.
    {"accented letters", "\xc3\xa9\xc3\xb1\xc3\x87", {chr(130), chr(164), chr(128)}},
    {"box glyph", "\xe2\x95\x94", {chr(201)}},
    {"no-break space", "\xc2\xa0", {chr(255)}},
    {"character code page 437 lacks", "\xe2\x82\xac!", {chr('?'), chr('!')}},
    {"four-byte character", "\xf0\x9f\x98\x80", {chr('?')}},
    {"glyph of a control code", "\xe2\x99\xa5\xe2\x86\x90\xe2\x99\xaa", {chr('?'), chr('?'), chr('?')}},
    {"stray continuation", "\x80\xbf", {chr('?'), chr('?')}},
    {"bad lead bytes", "\xc0\xc1\xf5\xff", {chr('?'), chr('?'), chr('?'), chr('?')}},
    {"overlong", "\xe0\x80\x80", {chr('?'), chr('?'), chr('?')}},
    {"surrogate", "\xed\xa0\x80", {chr('?'), chr('?'), chr('?')}},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", {chr('?'), chr('?'), chr('?'), chr('?')}},
    {"lead then ASCII", "\xc3(", {chr('?'), chr('(')}},
    {"lead cut off", "\xe2\x95", {chr('?'), chr('?')}},
};

TEST(DecodeKey, BurstsGiveTheirKeysInOrder) {
  for (const Case& c : CASES)
    EXPECT_EQ(describe(decode_burst(c.bytes)), describe(c.keys)) << c.name;
}

// Catches a decoder that decides too early: if ESC were not held back, ESC [ A would come out as
// 27, '[' and 'A' instead of Up.
TEST(DecodeKey, BytesArrivingOneByOneGiveTheSameKeys) {
  for (const Case& c : CASES)
    EXPECT_EQ(describe(decode_trickle(c.bytes)), describe(c.keys)) << c.name;
}

TEST(DecodeKey, ProperPrefixesWaitWhileMoreMayFollow) {
  // Each entry lacks at least one byte: ESC [ M ! with its space is five bytes of a six-byte mouse
  // report, and the last three are UTF-8 characters cut short.
  const std::string prefixes[] = {"\x1b",        "\x1b[",     "\x1b[1",   "\x1b[1;",
                                  "\x1b[1;5",    "\x1bO",     "\x1bO5",   "\x1b[[",
                                  "\x1b[M",      "\x1b[M !",  "\x1b[<0;1", "\xc3",
                                  "\xe2\x95",    "\xf0\x9f\x98"};
  for (const std::string& p : prefixes) {
    Key key{};
    EXPECT_EQ(decode_key(reinterpret_cast<const uint8_t*>(p.data()), p.size(), true, &key), 0u)
        << describe(decode_burst(p));
  }
}

TEST(DecodeKey, ConsumesOnlyTheFirstKey) {
  const std::string bytes = "\x1b[A\x1b[B";
  Key key{};
  // A complete sequence is returned at once even though more may follow: three of the six bytes
  // are taken.
  EXPECT_EQ(decode_key(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true, &key),
            3u);
  EXPECT_EQ(describe({key}), describe({ext(72)}));
  // The length is checked before any byte is read, so a null pointer is accepted with length 0.
  EXPECT_EQ(decode_key(nullptr, 0, false, &key), 0u);
}

// A report the terminal still owes may look like F3 with a modifier: it is
// taken as the report, once, and F3 comes through again after it.
TEST(DecodeKey, AnOwedPositionReportIsNoKey) {
  for (auto decode : {decode_burst, decode_trickle}) {
    expect_position_reports(1);
    // ESC [ R has no two numbers, so it is F3 and leaves the debt at 1. The first ESC [ 1 ; 5 R
    // pays it and gives no key; the second finds 0 owed and is F3 again. Arriving bytewise changes
    // nothing, since the debt is touched only once the final R is there.
    EXPECT_EQ(describe(decode("\x1b[R\x1b[1;5Rx\x1b[1;5R")), describe({ext(61), chr('x'), ext(61)}));
    expect_position_reports(1);
    // Row 4 marks a report whether or not one is owed, yet it still pays the debt, so the
    // ambiguous ESC [ 1 ; 2 R after it is F3.
    EXPECT_EQ(describe(decode("\x1b[4;1R\x1b[1;2R")), describe({ext(61)}));
  }
  // Had a check above failed with a report still owed, a later test could lose an F3 to it.
  expect_position_reports(0);
}

TEST(DecodeKey, TerminalKeysComeFirst) {
  clear_terminal_keys();
  add_terminal_key("\x1b[11^", ext(59));  // not of any usual form
  add_terminal_key("\x1b[A", ext(80));    // overrides the usual meaning
  add_terminal_key("\x1bxyz", ext(82));   // longer than the Alt-X it starts like
  add_terminal_key("\x7f", ext(83));      // not an escape sequence: refused
  add_terminal_key("", ext(83));
  add_terminal_key(nullptr, ext(83));
  EXPECT_EQ(describe(decode_burst("\x1b[11^\x1b[A\x1bxyz\x7f")),
            describe({ext(59), ext(80), ext(82), chr(8)}));
  // While ESC x may still grow into the registered sequence, it waits instead of giving Alt-X. The
  // second time the input ends after y, so ESC x falls back to Alt-X (45) and y is decoded by
  // itself.
  EXPECT_EQ(describe(decode_trickle("\x1bxyz\x1bxy")),
            describe({ext(82), ext(45), chr('y')}));
  clear_terminal_keys();
  EXPECT_EQ(describe(decode_burst("\x1b[A\x1bxyz")), describe({ext(72), ext(45), chr('y'), chr('z')}));
}

TEST(DecodeKey, TerminalTableIsBounded) {
  clear_terminal_keys();
  // Far more than the 48 entries the table holds; the surplus is ignored and the earliest stay, so
  // ESC [ 9 0 q is still known below. The temporary string may die after each call because its
  // bytes are copied.
  for (int i = 0; i < 200; ++i) add_terminal_key(("\x1b[9" + std::to_string(i) + "q").c_str(), ext(59));
  add_terminal_key("\x1b[0123456789012345q", ext(60));  // too long to keep
  // The second sequence is 19 bytes, over the limit of 15, so it is decoded as an ordinary CSI
  // sequence with an unknown final letter: consumed whole, no key.
  EXPECT_EQ(describe(decode_burst("\x1b[90q\x1b[0123456789012345q")), describe({ext(59)}));
  clear_terminal_keys();
}

}  // namespace
