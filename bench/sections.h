// The parts of the benchmark: each runs its programs, then adds its tables
// to the report and its goals to the list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/report.h"

constexpr uint64_t TEXT_BYTES = 50ull << 20;
constexpr uint32_t SEED = 1987;

struct Options {
  int rounds = 3;
  int pages = 15000;  // fewer, and the kernel's tick accounting decides the split of CPU time
  bool scale = true;
  std::string only;  // one section by its name (paging, instructions, keys, scale, viewer, colours); empty: all
  std::string results = BENCH_RESULTS_FILE;
};

// A text the pagers page through, by the name the report gives it.
struct TextFile {
  std::string name;
  std::string path;
};

struct Peer {
  std::string name;
  std::string path;  // not executable: not measured
};

// The pager against its peers (the first is ours), paging through `file`.
void paging_section(Report& report, const std::vector<Peer>& peers, const std::string& dir, const std::string& file,
                    const Options& options);
// The pager through files of a gigabyte, written in turn to `path`.
void scale_section(Report& report, const std::string& pager, const std::string& dir, const std::string& path);
// How soon an arrow key and a lone Escape reach the pager showing `file`.
void key_delay_section(Report& report, const std::string& pager, const std::string& dir, const std::string& file,
                       const Options& options);
// Instructions a page of the pager and of the floor on each of `files`,
// counted by callgrind.
void instructions_section(Report& report, const std::string& pager, const std::string& floor, const std::string& dir,
                          const std::vector<TextFile>& files);
// The bytes of the pager's pages through `file` and of the viewer's screen
// changes with RGB colours and with palette colours.
void colour_section(Report& report, const std::string& pager, const std::string& viewer, const std::string& dir,
                    const std::string& file, const Options& options);
// The viewer's screen changes, and its start against less on `page_file`.
void viewer_section(Report& report, const std::string& viewer, const std::string& dir, const std::string& page_file,
                    const Options& options);
