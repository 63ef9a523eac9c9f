// The tiempora-dta binary as a user runs it: hostile names and sources in
// every locale, and the build's check of the shipped forms.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {
using namespace std::string_literals;

struct ProgramRun {
  int status = -1;
  std::string output;  // standard output and error together, as a terminal shows them
};

ProgramRun run_program(const std::vector<std::string>& args, const std::string& lang) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::string lang_entry = "LANG=" + lang;
    char* env[] = {lang_entry.data(), const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    execve(argv[0], argv.data(), env);
    _exit(127);
  }
  close(out[1]);
  ProgramRun run;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// Bytes a terminal could take as a control code: C0 but the newline, DEL,
// C1 raw or in UTF-8; under the C locale every byte above ASCII.
std::string control_codes(const std::string& output, bool utf8) {
  std::string found;
  for (size_t i = 0; i < output.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(output[i]);
    bool c1_in_utf8 = b == 0xC2 && i + 1 < output.size() && (output[i + 1] & 0xE0) == 0x80;
    if ((b < 0x20 && b != '\n') || b == 0x7F || (utf8 ? c1_in_utf8 : b >= 0x80))
      found += "byte " + std::to_string(b) + " at " + std::to_string(i) + "; ";
  }
  return found;
}

const std::string HOSTILE_NAME =
    "\x1b]0;owned\x07\x9b"
    "2J.txt";
const std::string HOSTILE_SOURCE =
    "record \x1b]0;title\x07: x\n"
    "record 0: \x1b[2J\xc2\x9b"
    "2J\n"
    "record 1\n"
    "form\x9b"
    "1a: x\n"
    "form1b: \xc2\x85 next line\n"
    "form2a: a\0b\0c and the rest\n"s
    "form2b: \xff\xfe\n";

TEST(DataToolProgram, NoHostileByteReachesTheTerminal) {
  ScratchFolder folder;
  folder.write(HOSTILE_NAME, HOSTILE_SOURCE);
  const std::vector<std::vector<std::string>> commands = {
      {"compile", HOSTILE_NAME, "out.dta"},
      {"check", HOSTILE_NAME},
      {"dump", HOSTILE_NAME},
      {"check", "missing\x1b[2J"},
      {"compile", HOSTILE_NAME, HOSTILE_NAME},
  };
  for (const char* lang : {"C.UTF-8", "C"}) {
    for (std::vector<std::string> args : commands) {
      SCOPED_TRACE(std::string(lang) + " " + args[0]);
      args.insert(args.begin(), TIEMPORA_DTA_TOOL);
      ProgramRun run = run_program(args, lang);
      EXPECT_NE(run.status, 2);
      EXPECT_EQ(control_codes(run.output, lang == "C.UTF-8"s), "") << run.output;
      EXPECT_NE(run.output.find("\\x1B"), std::string::npos) << run.output;
    }
  }
  ProgramRun run = run_program({TIEMPORA_DTA_TOOL, "compile", HOSTILE_NAME, "out.dta"}, "C.UTF-8");
  EXPECT_NE(run.output.find("\\x1B]0;owned\\x07\\x9B2J.txt:1: unknown record '\\x1B]0;title\\x07'"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("not '\\x1B[2J\\xC2\\x9B2J'"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("unknown field 'form\\x9B1a'"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("'\\xC2\\x85' (U+0085) is not in code page 437"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("'\\x00' (U+0000) is not in code page 437"), std::string::npos)
      << "a NUL does not cut the message short: " << run.output;
  EXPECT_FALSE(std::filesystem::exists("out.dta"));
}

// The build's own step, run on copies of the shipped forms.
ProgramRun build_step(const std::string& source) {
  return run_program(
      {CMAKE_COMMAND, "-DTOOL=" TIEMPORA_DTA_TOOL, "-DSOURCE=" + source, "-DOUT=out.dta", "-P", COMPILE_FORMS},
      "C.UTF-8");
}

// Under a file-size limit a write fails part way, as on a full disk: the
// tool says so and ends with status 1, not killed by the limit's signal. A
// compile leaves the old file whole and no temporary file.
TEST(DataToolProgram, AFileSizeLimitFailsTheWriteAndIsSaid) {
  struct Case {
    const char* command;  // run by sh under the limit, with the tool as $0
    std::string message;
    std::vector<std::string> files_left;
  } cases[] = {
      {"exec \"$0\" compile forms.txt old.dta",
       "tiempora-dta: can't write old.dta: File too large; nothing written\n",
       {"forms.txt", "old.dta"}},
      {"exec \"$0\" dump forms.txt > dumped.txt",
       "tiempora-dta: can't write the output: File too large\n",
       {"dumped.txt", "forms.txt", "old.dta"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ScratchFolder folder;
    folder.write("forms.txt", read_file(TIEMPORA_SOURCE));
    folder.write("old.dta", "the old file");
    // 2 blocks of 512 bytes: less than a data file's 6480, or the dump's text.
    ProgramRun run = run_program({"/bin/sh", "-c", "ulimit -f 2 && " + std::string(c.command), TIEMPORA_DTA_TOOL}, "C");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, c.message);
    EXPECT_EQ(read_file("old.dta"), "the old file");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(".")) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.files_left);
  }
}

TEST(DataToolProgram, TheBuildFailsOnFormsThatLeaveThePanel) {
  ScratchFolder folder;
  std::string shipped = read_file(TIEMPORA_SOURCE);
  ProgramRun run = build_step(TIEMPORA_SOURCE);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(read_file("out.dta").size(), 15u * 432);
  std::filesystem::remove("out.dta");

  std::string broken = shipped;
  size_t at = broken.find("form1b: ", broken.find("record 11:"));
  ASSERT_NE(at, std::string::npos);
  broken.replace(at, broken.find('\n', at) - at, "form1b: " + std::string(71, 'm'));
  folder.write("broken.txt", broken);
  run = build_step("broken.txt");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("warning: screen M, row 10: form1b runs from column 28 to column 98 and wraps onto the "
                            "next row"),
            std::string::npos)
      << run.output;
  EXPECT_FALSE(std::filesystem::exists("out.dta")) << "nothing is compiled";
}
}  // namespace
