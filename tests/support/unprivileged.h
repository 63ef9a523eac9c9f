// A test's body run by a user who is not root, so that permissions hold.
#pragma once

#include <string>

// Runs `body` in a child process that is not root: under root the child
// first drops to an unprivileged user and group (no account is needed for
// that). Returns body's result (0 to 127; 128 + the signal when the child
// dies by one), or -1 with `why_not` set when no such child can be had.
int as_user_not_root(int (*body)(), std::string& why_not);
