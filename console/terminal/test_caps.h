// The terminal description the encoder's tests start from.
#pragma once

#include "console/terminal/terminal_caps.h"

// An 80-column, 16-colour terminal with the usual xterm sequences, before
// complete_caps: the cursor moves and erases a common terminal has, no ech.
TerminalCaps xterm_like_caps();
