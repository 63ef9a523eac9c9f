// tiempora-dta: makes, dumps and checks the viewer's data file.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include "text/wide_text.h"
#endif

#include "dta/dta_tool.h"
#include "text/program_output.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  argv = utf8_arguments(&argc);  // names as they are, not in the ANSI code page
  SetConsoleOutputCP(CP_UTF8);   // messages are UTF-8
#endif
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    return print_and_end("tiempora-dta", "tiempora-dta (tiempora) " TIEMPORA_VERSION "\n");
  std::setlocale(LC_CTYPE, "");  // messages quote input in the locale's character set
#ifndef _WIN32
  // A write past a file-size limit (ulimit -f) then fails with EFBIG, which
  // the tool reports, instead of killing it part way.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  return dta_tool(argc, argv, stdout, stderr);
}
