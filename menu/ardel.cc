// The package's menu program, installed as ardel.exe beside the viewer and
// the pager. Of its command line it reads only --help and --version as the
// first argument (which the programs never pass): every other argument, and
// any number of them, is ignored.
#include <cstring>

#include "menu/menu_program.h"
#include "text/program_output.h"

namespace {
constexpr const char* USAGE = R"(Usage: ardel.exe [--help | --version]
The menu of the Spanish verbs package: 1 starts the viewer of the English
equivalents of the Spanish tenses (tiempora), 2 the pager on the sample text
about Spanish verbs (sample.txt); each gives control back to this menu when
it ends. q, Q or Escape quits; any other key rings the bell. The programs and
their files are taken from the folder this program is in.

Exit status: 0 after quitting, with the screen cleared; 1 without a terminal
(standard input and output must both be one); 130 after Ctrl-C; 129 when the
terminal hung up. SIGTERM, SIGHUP, SIGINT or SIGQUIT restore the terminal,
then end the menu by that same signal.
)";
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) return print_and_end("ardel.exe", USAGE);
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0)
    return print_and_end("ardel.exe", "ardel.exe (tiempora) " TIEMPORA_VERSION "\n");
  return menu_main(argc, argv);
}
