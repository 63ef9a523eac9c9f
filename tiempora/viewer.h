// What the viewer's main does, callable from tests.
#pragma once

// Starts the console, shows the viewer and hands off to the menu program.
// Returns only when that fails: 1 without a terminal, 0 when no hand-off
// worked (the terminal restored and the reason on standard error).
int tiempora_main();
