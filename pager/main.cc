/*
 * Hands the command line to pager_main and returns its status.
 */
#include "pager/pager.h"

int main(int argc, char** argv) { return pager_main(argc, argv); }
