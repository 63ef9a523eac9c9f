// The hand-off to ardel.exe when ardel.exe is broken, from every way each
// program ends: the program falls back as it should and ends with its
// documented status, the terminal restored. A menu program that starts but
// fails at once ends the run with its own status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/faults/fault_session.h"
#include "tests/harness/screen_assert.h"
#include "tests/model/pager_screens.h"

namespace {
namespace fs = std::filesystem;

constexpr int MENU_PROGRAM_STATUS = 3;
const std::string FAILURE_REPORT = "can't start the menu program ardel.exe";

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

struct MenuProgramFault {
  const char* name;
  void (*make)(const std::string& path);  // null: no ardel.exe at all
  bool starts;                            // the exec works; the menu program then fails
};

void write_program(const std::string& path, const std::string& text, fs::perms perms) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, perms);
}

const MenuProgramFault FAULTS[] = {
    {"missing", nullptr, false},
    {"not_executable", [](const std::string& p) { write_program(p, "#!/bin/sh\nexit 0\n", fs::perms(0644)); }, false},
    {"a_directory", [](const std::string& p) { fs::create_directory(p); }, false},
    {"a_dangling_link", [](const std::string& p) { fs::create_symlink("no-such-program", p); }, false},
    {"not_a_program", [](const std::string& p) { write_program(p, std::string("\x7f" "ELF\x01\x02junk", 10), fs::perms(0755)); }, false},
    {"fails_at_once", [](const std::string& p) { write_program(p, "#!/bin/sh\nexit 3\n", fs::perms(0755)); }, true},
};

struct Ending {
  const char* name;
  bool viewer;
  std::vector<std::string> args;
  int first_row;  // the first screen is up once this row shows the marker
  std::string first_marker;
  const char* keys;  // from the first screen to the hand-off
  int status;        // when the hand-off fails
};

const Ending ENDINGS[] = {
    {"viewer_second_introduction", true, {}, 7, "There are fifteen tenses", "\r\x1b", 0},
    {"viewer_first_menu", true, {}, 7, "There are fifteen tenses", "\r\r\x1b", 0},
    {"viewer_later_menu", true, {}, 7, "There are fifteen tenses", "\r\ra\r\x1b", 0},
    {"pager_end_of_file", false, {"short.txt"}, 4, END_PROMPT, " ", 0},
    {"pager_escape", false, {"long.txt"}, 25, MORE_PROMPT, "\x1b", 0},
    {"pager_missing_file", false, {"no-such-file.txt"}, 1, "Can't find file no-such-file.txt", "", 1},
    {"pager_no_argument", false, {}, 0, "", "", 2},
};

void PrintTo(const MenuProgramFault& fault, std::ostream* out) { *out << fault.name; }
void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

// The program starts once the test has broken ardel.exe: some endings hand
// off at once.
const char WAIT_FOR_FIXTURES[] = "while [ ! -e fixtures-ready ]; do sleep 0.01; done; exec \"$0\" \"$@\"";

SessionOptions options_for(const Ending& ending) {
  SessionOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", WAIT_FOR_FIXTURES, ending.viewer ? TIEMPORA_PATH : PAGER_PATH};
  options.args.insert(options.args.end(), ending.args.begin(), ending.args.end());
  options.with_menu_program = false;
  options.files = {{"tiempora.dta", EMPTY_DATA},
                   {"short.txt", "one\r\ntwo\r\nthree\r\n"},
                   {"long.txt", std::string(60, 'x') + std::string(30, '\n')}};
  return options;
}

using Case = std::tuple<MenuProgramFault, Ending>;

class BrokenMenuProgram : public ::testing::TestWithParam<Case> {};

TEST_P(BrokenMenuProgram, ProgramFallsBackAndRestoresTheTerminal) {
  const MenuProgramFault& fault = std::get<0>(GetParam());
  const Ending& ending = std::get<1>(GetParam());
  ScopedSession session(options_for(ending));
  if (fault.make) fault.make(session_dir(session) + "/ardel.exe");
  std::ofstream(session_dir(session) + "/fixtures-ready");
  if (ending.first_row) {
    ASSERT_TRUE(await_screen_where(session, shows(ending.first_row, ending.first_marker)));
  }
  type_bytes(session, ending.keys);

  int status = await_exit(session);
  ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
  EXPECT_EQ(WEXITSTATUS(status), fault.starts ? MENU_PROGRAM_STATUS : ending.status);
  EXPECT_TRUE(modes_restored(session));
  EXPECT_EQ(occurrences(output_bytes(session), FAILURE_REPORT), fault.starts ? 0 : 1);
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenMenuProgram,
                         ::testing::Combine(::testing::ValuesIn(FAULTS), ::testing::ValuesIn(ENDINGS)), case_name);
}  // namespace
