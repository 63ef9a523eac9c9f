/*
 * Replays a program's terminal output through a node script and turns the printed cells into a
 * grid that tests can compare. The bytes travel by temporary file, the cells come back on a pipe
 * as four words each, and the comparison passes both grids through as_seen first.
 */
#include "tests/terminals/xterm_js.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/harness/terminal_cell.h"

namespace {
// "d", "p<index>" or "r<hex>", as screen.js prints a colour.
TerminalColour colour_from(const std::string& text) {
  if (text == "d") return {};
  // The index is decimal and the rgb value hex: "p12" gives palette 12, "r0000ff" gives rgb 255.
  if (text[0] == 'p') return {TerminalColour::palette, std::stoi(text.substr(1))};
  if (text[0] == 'r') return {TerminalColour::rgb, std::stoi(text.substr(1), nullptr, 16)};
  return {TerminalColour::other, 0};
}
}  // namespace

ScreenGrid xterm_js_screen(const std::string& output, int rows) {
  char name[] = "/tmp/xterm-js-output-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp");
  close(fd);
  // The unnamed stream closes at the end of this statement, so the file is complete before node
  // opens it.
  std::ofstream(name, std::ios::binary) << output;
  std::string command = "NODE_PATH='" XTERM_JS_MODULES "' '" NODE_BINARY "' '" XTERM_JS_SCREEN "' '" + std::string(name) +
                        "' 80 " + std::to_string(rows);
  std::string printed;
  if (FILE* node = popen(command.c_str(), "r")) {
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, node)) > 0;) printed.append(buffer, n);
    pclose(node);
  }
  unlink(name);
  ScreenGrid grid = blank_grid(rows, 0);
  std::istringstream cells(printed);
  for (GridCell& cell : grid.cells) {
    unsigned code = 0;
    std::string fg, bg, flags;
    // A node that never started or stopped early leaves too few words and ends here, with whatever
    // it printed in the message.
    if (!(cells >> code >> fg >> bg >> flags)) throw std::runtime_error("xterm.js printed too little:\n" + printed);
    TerminalCell shown{static_cast<char32_t>(code), colour_from(fg), colour_from(bg), flags[0] == 'b', flags[1] == 'i'};
    cell = dos_cell(shown);
  }
  return grid;
}

::testing::AssertionResult xterm_js_shows(Session* session, const ScreenGrid& expected) {
  std::string differences =
      describe_differences(as_seen(expected), as_seen(xterm_js_screen(output_bytes(session), expected.rows)));
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "xterm.js shows another screen\n" << differences;
}
