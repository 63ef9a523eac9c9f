// The screens the pager shows for a file, worked out from the file's bytes
// alone: DOS text mode, rows of at most 82 characters, tab stops every eight
// columns, 79 columns shown, yellow on blue, a prompt on the last row.
#pragma once

#include <string>
#include <vector>

#include "tests/harness/screen_grid.h"

// Every page in order: each full page with the More prompt, then the last
// one with the End prompt below its rows.
std::vector<ScreenGrid> pager_pages(const std::string& file, int rows);
