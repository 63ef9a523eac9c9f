// The package's menu program, ardel.exe: it starts the viewer or the pager on
// the sample text in its place, and they give control back to it.
#pragma once

// Runs the menu from the folder its file is in, whatever its arguments. 0
// when the learner quits, 1 without a terminal it can use; Ctrl-C ends it
// with 130.
int menu_main(int argc, char** argv);
