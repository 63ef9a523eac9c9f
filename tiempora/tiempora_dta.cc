// tiempora-dta: makes, dumps and checks the viewer's data file.
#include <cstdio>

#include "tiempora/dta_tool.h"

int main(int argc, char** argv) { return dta_tool(argc, argv, stdout, stderr); }
