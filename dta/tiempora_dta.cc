// tiempora-dta: makes, dumps and checks the viewer's data file.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "dta/dta_tool.h"
#include "text/program_output.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    return print_and_end("tiempora-dta", "tiempora-dta (tiempora) " TIEMPORA_VERSION "\n");
  std::setlocale(LC_CTYPE, "");  // messages quote input in the locale's character set
  // A write past a file-size limit (ulimit -f) then fails with EFBIG, which
  // the tool reports, instead of killing it part way.
  std::signal(SIGXFSZ, SIG_IGN);
  return dta_tool(argc, argv, stdout, stderr);
}
