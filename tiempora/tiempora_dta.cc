// tiempora-dta: makes, dumps and checks the viewer's data file.
#include <clocale>
#include <cstdio>

#include "tiempora/dta_tool.h"

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");  // messages quote input in the locale's character set
  return dta_tool(argc, argv, stdout, stderr);
}
