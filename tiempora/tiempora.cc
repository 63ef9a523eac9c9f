// The tense-forms viewer. It reads no command line.
#include "tiempora/viewer.h"

int main() { return tiempora_main(); }
