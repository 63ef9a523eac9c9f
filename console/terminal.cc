// Placeholder until the terminal backend lands: no terminal.
#include "console/backend.h"

const Backend* terminal_backend_open(int*) { return nullptr; }
