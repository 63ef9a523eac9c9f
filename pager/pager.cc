// The pager's command line: the file to show, or --help or --version first
// (the menu program never passes these: a file of that name is ./--help).
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include "text/wide_text.h"
#endif

#include "pager/paging.h"
#include "text/program_output.h"

namespace {
constexpr const char* USAGE = R"(Usage: pager FILE
       pager --help | --version
Shows the DOS text FILE (code page 437, CR LF line ends) one screen at a time,
yellow on blue, with a prompt on the last row; tabs stop every 8 columns and a
row shows at most 79 characters. A relative FILE is taken from the current
directory; a file named --help is given as ./--help.

Keys: any key shows the next page; Escape ends, leaving the page on the
screen; after the last page any key ends. Ctrl-C quits at once. When it ends,
ardel.exe from the current directory takes the pager's place, with the
arguments "ardel.exe two".

Exit status, when ardel.exe could not be started (one line on standard error
says why): 0 after paging; 1 when FILE cannot be read or there is no
terminal; 2 when no FILE is named; 130 after Ctrl-C, which never starts
ardel.exe; 129 when the terminal hung up. SIGTERM, SIGHUP, SIGINT or SIGQUIT
restore the terminal, then end the pager by that same signal.
)";
}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  argv = utf8_arguments(&argc);  // names as they are, not in the ANSI code page
#endif
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) return print_and_end("pager", USAGE);
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) return print_and_end("pager", "pager (tiempora) " TIEMPORA_VERSION "\n");
  if (argc > 2)
    std::fprintf(stderr, "pager: shows only the first file named; %d more argument%s ignored\n", argc - 2,
                 argc > 3 ? "s" : "");
  return pager_main(argc, argv);
}
