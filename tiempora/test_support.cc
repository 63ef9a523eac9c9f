/*
 * Runs the viewer's main inside the test process on a headless console and gathers what it tried
 * to exec. The console is started before keys are queued, in typing order; run_typed then runs
 * main until it returns or an exception stops it.
 */
#include "tiempora/test_support.h"

#include "console/console.h"
#include "console/headless.h"
#include "tiempora/viewer.h"

namespace {
// Runs the viewer's main on the keys already queued, recording its exec calls.
HandOffs run_typed(Exec exec, int* status) {
  HandOffs handoffs;
  int result = -1;
  {
    FakeExec fake(exec);
    try {
      result = tiempora_main();
    } catch (const KeysExhausted&) {
    } catch (const MenuProgramStarted&) {
      handoffs.replaced = true;
    }
    // A call to another path becomes a vector naming that path, so a test that compares vectors
    // sees it.
    for (const ExecCall& call : fake.calls)
      handoffs.vectors.push_back(call.path == "ardel.exe" ? call.args : MenuArgs{"wrong path " + call.path});
  }
  if (status) *status = result;
  return handoffs;
}
}  // namespace

HandOffs run_viewer(const std::string& keys, Exec exec, int* status) {
  headless_start();
  headless_type(keys);
  return run_typed(exec, status);
}

HandOffs run_viewer_extended(const std::string& before, int scan, const std::string& after, Exec exec) {
  headless_start();
  headless_type(before);
  headless_type_extended(scan);
  headless_type(after);
  return run_typed(exec, nullptr);
}

ScreenGrid current_grid() { return grid_from_cells(screen_cells(), screen_rows()); }
