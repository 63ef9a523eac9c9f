/*
 * Each run works in its own scratch folder: the package's files are copied in, a shell command
 * starts wine there, and the results come back through files left in that folder.
 * run_in_windows_console writes the scenario's steps to harness.steps, has the harness drive the
 * program, and parse_output turns harness.out into a WindowsRun. run_without_console starts the
 * program directly and reads its redirected output. Both use relative file names in their commands
 * and read them back from the folder's path, so the shell must be running in that folder.
 */
#include "tests/windows/windows_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/files.h"

namespace {
namespace fs = std::filesystem;

// The package's files every run's folder gets.
constexpr const char* PACKAGE_FILES[] = {"tiempora.exe", "pager.exe", "tiempora.dta", "sample.txt"};

// The text as one word of a shell command.
std::string shell_quoted(const std::string& text) {
  // Single quotes keep the shell from expanding anything. A quote inside closes the word, adds an
  // escaped quote and opens it again, so it's becomes 'it'\''s'. Empty text becomes '' and still
  // counts as an argument.
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Reads the harness's output file into the run.
void parse_output(const std::string& text, WindowsRun& run) {
  std::istringstream lines(text);
  std::string word;
  while (lines >> word) {
    if (word == "screen") {
      ScreenGrid grid;
      lines >> grid.rows;
      // A row is 80 cells whatever the window's width, and this size decides how many tokens are
      // read next: 25 rows take 2000.
      grid.cells.resize(static_cast<size_t>(grid.rows) * 80);
      for (GridCell& cell : grid.cells) {
        std::string token;
        lines >> token;
        // Four hex digits of glyph, one separator, two of attribute: 0041 and 1F give 'A' in
        // attribute 0x1F.
        cell.glyph = static_cast<char32_t>(std::strtoul(token.substr(0, 4).c_str(), nullptr, 16));
        cell.attribute = static_cast<uint8_t>(std::strtoul(token.substr(5, 2).c_str(), nullptr, 16));
      }
      run.screens.push_back(grid);
    } else if (word == "outside") {
      int marks = 0;
      lines >> marks;
      run.outside.push_back(marks);
    } else if (word == "exit") {
      // Without this word the run keeps ended false and status -1.
      run.ended = true;
      lines >> run.status;
    } else if (word == "found" || word == "left") {
      std::string mode, shown;
      lines >> mode >> shown;
      (word == "found" ? run.console_found : run.console_left) = mode + " " + shown;
    }
  }
}
}  // namespace

std::string key_step(int virtual_key, int character, int modifiers) {
  return "key " + std::to_string(virtual_key) + " " + std::to_string(character) + " " + std::to_string(modifiers);
}

// Steps are written one to a line, so a newline in the text would begin another step.
std::string text_step(const std::string& utf8) { return "text " + utf8; }

std::string WindowsRun::file(const std::string& name) const { return read_file(folder->path + "/" + name); }

bool WindowsRun::has_file(const std::string& name) const { return fs::exists(folder->path + "/" + name); }

ConsolelessRun run_without_console(const std::string& program, const std::vector<std::string>& args) {
  ScratchFolder folder;
  for (const char* name : PACKAGE_FILES)
    fs::copy_file(std::string(WINDOWS_PACKAGE) + "/" + name, folder.path + "/" + name);
  fs::copy_file(WINDOWS_FAKE_ARDEL, folder.path + "/ardel.exe");
  std::string command = shell_quoted(WINE_ENV) + " " + shell_quoted(WINE_PREFIX) + " wine " + shell_quoted(program);
  for (const std::string& arg : args) command += " " + shell_quoted(arg);
  command += " </dev/null >out.txt 2>err.txt";
  ConsolelessRun run;
  int wait_status = std::system(command.c_str());
  // -1 lies outside the 0 to 255 of a real exit status, so an abnormal end can't pass for one.
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  run.out = read_file(folder.path + "/out.txt");
  run.err = read_file(folder.path + "/err.txt");
  run.handed_off = fs::exists(folder.path + "/ardel.args");
  return run;
}

std::string windows_path(const std::string& folder) {
  // The folder must be absolute: /tmp/a becomes Z:\tmp\a.
  std::string path = "Z:" + folder;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

WindowsRun run_in_windows_console(const WindowsScenario& scenario) {
  WindowsRun run;
  run.folder = std::make_unique<ScratchFolder>();
  const std::string& folder = run.folder->path;
  for (const char* name : PACKAGE_FILES) fs::copy_file(std::string(WINDOWS_PACKAGE) + "/" + name, folder + "/" + name);
  if (scenario.real_menu_program)
    fs::copy_file(std::string(WINDOWS_PACKAGE) + "/ardel.exe", folder + "/ardel.exe");
  else if (scenario.with_menu_program)
    fs::copy_file(WINDOWS_FAKE_ARDEL, folder + "/ardel.exe");
  // copy_file fails on a name that exists, so the scenario's files come after the copies.
  for (const auto& [name, bytes] : scenario.files) run.folder->write(name, bytes);
  std::string steps;
  for (const std::string& step : scenario.steps) steps += step + "\n";
  run.folder->write("harness.steps", steps);

  // Rows, buffer rows, columns: 25:25:80 by default, as a buffer_rows of 0 means no more rows than
  // the window.
  std::string window = std::to_string(scenario.rows) + ":" +
                       std::to_string(scenario.buffer_rows ? scenario.buffer_rows : scenario.rows) + ":" +
                       std::to_string(scenario.columns);
  std::string wine_command = "wine " + shell_quoted(WINDOWS_HARNESS) + " harness.steps harness.out " + window + " " +
                             shell_quoted(scenario.program);
  for (const std::string& arg : scenario.args) wine_command += " " + shell_quoted(arg);
  // script gives wine's console the pseudo-terminal it needs for a screen buffer.
  std::string command = shell_quoted(WINE_ENV) + " " + shell_quoted(WINE_PREFIX) + " env";
  for (const std::string& variable : scenario.env) command += " " + shell_quoted(variable);
  // wine_command is quoted a second time because two shells read it: this one, then the one script
  // starts, which sees the arguments' own quotes.
  command += " script -qec " + shell_quoted(wine_command) + " /dev/null </dev/null >/dev/null 2>&1";
  std::system(command.c_str());
  parse_output(run.file("harness.out"), run);
  return run;
}
