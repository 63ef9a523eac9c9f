// The files the pagers are measured on, generated from a fixed seed so every
// run pages through the same text.
#pragma once

#include <cstdint>
#include <string>

// Lines of mixed lengths (empty, short, screen-wide, longer than a row), words
// and some tabs; `bytes` long, ending with a newline.
std::string mixed_text(uint64_t bytes, uint32_t seed);

// Paragraphs of sentences filled to 72 columns, the first line of each
// indented, a blank line between them; `bytes` long, ending with a newline.
std::string prose_text(uint64_t bytes, uint32_t seed);

// The bytes of the first `rows` screen rows of `text` (see pager_rows).
std::string first_rows(const std::string& text, uint64_t rows);

// Writes `block` again and again until the file is `bytes` long.
void write_repeated(const std::string& path, const std::string& block, uint64_t bytes);

// Screen rows the pager makes of the file: it reads at most 82 characters a
// row, the newline included.
uint64_t pager_rows(const std::string& path);
