// The tense-forms viewer. Of its command line it reads only --help and
// --version as the first argument (which the menu program never passes):
// every other argument is ignored.
#include <cstring>

#include "text/program_output.h"
#include "tiempora/viewer.h"

namespace {
constexpr const char* USAGE = R"(Usage: tiempora [--help | --version]
Shows the English equivalents of the Spanish verb tenses: two screens list
the fifteen tenses, then a menu of the letters A to Q shows the forms of each,
read from tiempora.dta in the current directory.

Keys: Enter leaves the first screen and every form screen; on the second
screen any key but Escape goes on to the menu; at the menu a letter, in either
case, shows its tense. Escape, on the second screen or at the menu, returns to
the package's menu program: ardel.exe from the current directory takes the
viewer's place, with the arguments "ardel.exe two" when left from the second
screen or the first menu, "ardel.exe" from a later menu.

Exit status, when ardel.exe could not be started: 0, and one line on
standard error says why; 1 without a terminal (standard input and output must
both be one); 129 when the terminal hung up. SIGTERM, SIGHUP, SIGINT or
SIGQUIT restore the terminal, then end the viewer by that same signal.
)";
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) return print_and_end("tiempora", USAGE);
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) return print_and_end("tiempora", "tiempora " TIEMPORA_VERSION "\n");
  return tiempora_main();
}
