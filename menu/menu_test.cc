// The menu program's logic on the scripted console, with the exec call
// stood in for: what each choice starts and with which argument vector, and
// what a failed start leaves.
#include "menu/menu_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "console/console.h"
#include "console/headless.h"
#include "console/taps.h"
#include "tests/model/menu_program.h"

namespace fs = std::filesystem;

namespace {
ScreenGrid shown() { return grid_from_cells(screen_cells(), screen_rows()); }

// Runs the menu on `keys` until it hands off, ends or waits for more. The
// menu enters its own folder: the test's current directory is put back.
int run_menu(const std::string& keys) {
  fs::path here = fs::current_path();
  headless_start();
  headless_type(keys);
  char name[] = "ardel.exe";
  char* argv[] = {name, name, nullptr};
  int status = -1;
  try {
    status = menu_main(2, argv);
  } catch (const KeysExhausted&) {
  } catch (const MenuProgramStarted&) {
  }
  fs::current_path(here);
  return status;
}

TEST(MenuChoice, EachStartsItsProgramByPlainNameWithItsVector) {
  for (auto [key, args] : {std::pair{"1", VIEWER_ARGS}, std::pair{"2", PAGER_ARGS}}) {
    SCOPED_TRACE(key);
    FakeExec exec(Exec::replaces);
    run_menu(key);
    ASSERT_EQ(exec.calls.size(), 1u);
    EXPECT_EQ(exec.calls[0].path, args[0]);  // no folder: never a search path
    EXPECT_EQ(exec.calls[0].args, args);
    EXPECT_EQ(describe_differences(package_menu_screen(), shown()), "") << "the menu as it hands off";
  }
}

// A tap on a choice's line gives its key, wherever the line names it on
// the menu's picture; the blank rows and the frame give none.
TEST(MenuChoice, ATapOnAChoicesLineIsItsKey) {
  run_menu("");
  auto tapped = [](int column, int row) {
    const TapRegion* region = tap_region_at(column, row);
    return region ? region->code : -1;
  };
  for (char key : {'1', '2', 'Q'}) {
    int row = label_cell(package_menu_screen(), static_cast<char32_t>(key)).row;
    ASSERT_GT(row, 0) << key;
    for (int column : {5, 40, 74}) EXPECT_EQ(tapped(column, row), key) << column << "," << row;
  }
  EXPECT_EQ(tapped(40, 20), KEY_CODE_ESCAPE);  // "or press Q or ESCAPE to quit"
  for (auto [column, row] : {std::pair{40, 10}, {40, 19}, {4, 9}, {75, 9}, {40, 1}}) EXPECT_EQ(tapped(column, row), -1);
}

// A failed start says so and the menu goes on: the next choice is tried,
// and quitting still ends it with status 0.
TEST(MenuChoice, AFailedStartLeavesTheMenuWaiting) {
  FakeExec exec(Exec::fails);
  EXPECT_EQ(run_menu("12q"), 0);
  ASSERT_EQ(exec.calls.size(), 2u);
  EXPECT_EQ(exec.calls[0].args, VIEWER_ARGS);
  EXPECT_EQ(exec.calls[1].args, PAGER_ARGS);
  EXPECT_EQ(headless_bells(), 2);
}
}  // namespace
