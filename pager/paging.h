// The pager's page loop: shows a text file one screen at a time, yellow on
// blue, and then hands control back to the menu program.
#pragma once

// The entry routine: pages argv[1] and hands off. Returns the exit status
// only when the hand-off fails: 0 after paging, 1 when the file cannot be
// read, 2 when no file was named.
int pager_main(int argc, char** argv);
