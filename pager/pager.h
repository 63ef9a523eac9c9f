// The pager: shows a text file one screen at a time, yellow on blue, and
// then hands control back to the menu program.
#pragma once

// One line as read: at most 82 characters, the newline included when the
// line fits, and a terminator.
extern char line_buf[83];

// Pages the open file from its start until its end (after the End prompt) or
// Escape at the More prompt. Needs locate_screen first.
void page_file();

// The entry routine: pages argv[1] and hands off. Returns the exit status
// only when the hand-off fails: 0 after paging, 1 when the file cannot be
// read, 2 when no file was named.
int pager_main(int argc, char** argv);
