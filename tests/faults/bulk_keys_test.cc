// A thousand keys typed at once, some of their escape sequences cut across
// writes at every byte boundary: each key must be taken exactly once and in
// order, which the final screen (and for the viewer the bell count) shows.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "tests/faults/fault_session.h"
#include "tests/harness/screen_assert.h"
#include "tests/model/menu_program.h"
#include "tests/model/pager_screens.h"
#include "tests/model/viewer_screens.h"
#include "tests/support/files.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int KEYS = 1000;
constexpr int SPLIT_EVERY = 10;  // every tenth key of several bytes is cut across two writes
constexpr auto WRITE_GAP = std::chrono::milliseconds(1);
// The programs wait 25 ms for the rest of a sequence; a gap this long means
// this test was held up, and a cut key may rightly have become Escape.
constexpr auto TOO_LONG_A_GAP = std::chrono::milliseconds(15);

// A key as typed, and the codes getch gives for it.
struct TypedKey {
  std::string bytes;
  std::vector<int> codes;
};

TypedKey extended(const char* capability, int scan) { return {key_bytes(capability), {0, scan}}; }
TypedKey extended_application_mode(const char* capability, int scan) { return {terminfo_string(capability), {0, scan}}; }

// Keys of every kind; none is Escape alone or, in the pager, Ctrl-C.
std::vector<TypedKey> key_kinds(bool with_ctrl_c) {
  std::vector<TypedKey> kinds = {
      {" ", {' '}},           {"\r", {13}},
      {"a", {'a'}},           {"Q", {'Q'}},
      {"g", {'g'}},           {"z", {'z'}},
      {"5", {'5'}},           {"\xc3\xb1", {164}},  // ñ
      extended("kcuu1", 72),  extended("kcud1", 80),
      extended("kcub1", 75),  extended("kcuf1", 77),
      extended("khome", 71),  extended("kend", 79),
      extended("kpp", 73),    extended("knp", 81),
      extended("kich1", 82),  extended("kdch1", 83),
      extended("kf1", 59),    extended("kf5", 63),
      extended("kf12", 134),  extended_application_mode("kcuu1", 72),
      extended_application_mode("kcub1", 75), {"\x1bx", {0, 45}},  // Alt-X
  };
  if (with_ctrl_c) kinds.push_back({"\x03", {3}});
  return kinds;
}

std::vector<TypedKey> random_keys(uint32_t seed, bool with_ctrl_c) {
  std::vector<TypedKey> kinds = key_kinds(with_ctrl_c);
  std::mt19937 random(seed);
  std::vector<TypedKey> keys;
  for (int i = 0; i < KEYS; ++i) keys.push_back(kinds[random() % kinds.size()]);
  return keys;
}

// The keys as writes: all at once, except that every SPLIT_EVERY-th key of
// several bytes ends one write and starts the next, cut at each of its byte
// boundaries in turn.
std::vector<std::string> writes_for(const std::vector<TypedKey>& keys) {
  std::vector<std::string> writes(1);
  int long_keys = 0;
  for (const TypedKey& key : keys) {
    if (key.bytes.size() > 1 && ++long_keys % SPLIT_EVERY == 0) {
      size_t cut = 1 + static_cast<size_t>(long_keys / SPLIT_EVERY) % (key.bytes.size() - 1);
      writes.back() += key.bytes.substr(0, cut);
      writes.push_back(key.bytes.substr(cut));
    } else {
      writes.back() += key.bytes;
    }
  }
  return writes;
}

// Empty when the program ends up on `expected`: it shows it, and still does
// once it has drawn all it will (a screen passed on the way does not count).
std::string settles_on(Session* session, const ScreenGrid& expected) {
  std::string differences = await_screen(session, expected);
  if (!differences.empty()) return differences;
  settle(session);
  ScreenGrid shown = current_screen(session);
  return shown == expected ? "" : "went on past the expected screen\n" + describe_differences(expected, shown);
}

// Types the writes with a short gap between them; false when a gap took so
// long that a cut sequence may have been taken for Escape.
bool type_in_writes(Session* session, const std::vector<std::string>& writes) {
  bool gaps_short = true;
  Clock::time_point last = Clock::now();
  for (const std::string& bytes : writes) {
    type_bytes(session, bytes);
    gaps_short = gaps_short && Clock::now() - last < TOO_LONG_A_GAP;
    std::this_thread::sleep_for(WRITE_GAP);
    last = Clock::now();
  }
  return gaps_short;
}

TEST(KeysInBulk, PagerTurnsOnePagePerKey) {
  std::string file = numbered_lines(1, 24 * (KEYS + 50));
  std::vector<ScreenGrid> pages = pager_pages(file, 25);
  ScopedSession session(pager_session(file));
  ASSERT_TRUE(screen_shown(session, pages[0]));

  bool gaps_short = type_in_writes(session, writes_for(random_keys(5, false)));
  std::string differences = settles_on(session, pages[KEYS]);
  if (!differences.empty() && !gaps_short) GTEST_SKIP() << "this test was held up between two writes";
  EXPECT_TRUE(differences.empty()) << differences;
  type_bytes(session, "\x1b");
  EXPECT_EQ(menu_program_args(session), SECTION_ARGS);
  EXPECT_TRUE(modes_restored(session));
}

// The viewer from its menu on, key by key: the screen it ends on, and how
// many times it rang the bell.
struct ViewerModel {
  ScreenGrid screen;
  bool at_menu = true;
  int bells = 0;
};

void take_code(ViewerModel& m, int code, const std::string& dta) {
  if (!m.at_menu) {
    if (code != 13) return;  // a form screen waits for Enter and nothing else
    m.screen = menu_over(m.screen);
    m.at_menu = true;
    return;
  }
  int upper = code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
  if (upper >= 'A' && upper <= 'Q') {
    char key = static_cast<char>(upper);
    m.screen = form_screen(key, record_texts(dta, record_of_key(key)), m.screen);
    m.at_menu = false;
  } else {
    ++m.bells;
    m.screen = with_invalid_key_message(m.screen);
  }
}

TEST(KeysInBulk, ViewerTakesEveryKeyOnceInOrder) {
  std::string dta = read_file(TIEMPORA_DTA_PATH);
  ASSERT_FALSE(dta.empty());
  ScopedSession session(viewer_session(dta));
  ViewerModel model{viewer_menu(session)};
  std::vector<TypedKey> keys = random_keys(6, true);
  for (const TypedKey& key : keys)
    for (int code : key.codes) take_code(model, code, dta);

  bool gaps_short = type_in_writes(session, writes_for(keys));
  std::string differences = settles_on(session, model.screen);
  if (!differences.empty() && !gaps_short) GTEST_SKIP() << "this test was held up between two writes";
  EXPECT_TRUE(differences.empty()) << differences;
  EXPECT_EQ(bells_rung(session), model.bells);
  if (!model.at_menu) type_bytes(session, "\r");
  type_bytes(session, "\x1b");
  EXPECT_EQ(menu_program_args(session), PLAIN_ARGS);
  EXPECT_TRUE(modes_restored(session));
}
}  // namespace
