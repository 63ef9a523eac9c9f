// Both programs' paths as xterm.js (the terminal of VS Code and of web
// terminals) shows them: the program runs in the harness's terminal, and at
// every step all it has written so far is decoded again by a headless
// xterm.js and compared cell for cell with the expected screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/harness/screen_assert.h"
#include "tests/harness/terminal_cell.h"
#include "tests/terminals/terminal_paths.h"

namespace {
// "d", "p<index>" or "r", as screen.js prints a colour.
TerminalColour colour_from(const std::string& text) {
  if (text == "d") return {};
  if (text[0] == 'p') return {TerminalColour::palette, std::stoi(text.substr(1))};
  return {TerminalColour::other, 0};
}

// The screen xterm.js shows after `output`; rows of 80 columns.
ScreenGrid xterm_js_screen(const std::string& output, int rows) {
  char name[] = "/tmp/xterm-js-output-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp");
  close(fd);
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
    if (!(cells >> code >> fg >> bg >> flags)) throw std::runtime_error("xterm.js printed too little:\n" + printed);
    TerminalCell shown{static_cast<char32_t>(code), colour_from(fg), colour_from(bg), flags[0] == 'b', flags[1] == 'i'};
    cell = dos_cell(shown);
  }
  return grid;
}

using Case = std::tuple<const char*, const char*, int>;  // path, LANG, rows

std::string case_name(const testing::TestParamInfo<Case>& info) {
  auto [which, lang, rows] = info.param;
  return case_name_of(std::string(which) + "_" + lang + "_" + std::to_string(rows));
}

class InXtermJs : public testing::TestWithParam<Case> {};

TEST_P(InXtermJs, EachScreenAndTheOneLeftAtTheHandOff) {
  auto [which, lang, rows] = GetParam();
  TerminalPath path = std::string(which) == "viewer" ? viewer_path(rows) : pager_path(rows);
  path.options.lang = lang;
  path.options.rows = rows;
  path.options.screen_before = shell_screen_before(path.command);
  ScopedSession s(path.options);
  for (size_t i = 0; i < path.steps.size(); ++i) {
    type_bytes(s, path.steps[i].keys);
    if (i + 1 == path.steps.size()) {
      ASSERT_EQ(menu_program_args(s), path.menu_args);
    }
    ASSERT_TRUE(screen_shown(s, path.steps[i].screen)) << "libvterm, step " << i + 1;
    // xterm.js keeps only the background of an erased cell.
    std::string differences = describe_differences(as_seen(path.steps[i].screen), as_seen(xterm_js_screen(output_bytes(s), rows)));
    EXPECT_TRUE(differences.empty()) << "xterm.js, step " << i + 1 << "\n" << differences;
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, InXtermJs,
                         testing::Combine(testing::Values("viewer", "pager"), testing::Values("C.UTF-8", "C"),
                                          testing::Values(24, 25, 40)),
                         case_name);
}  // namespace
