// make bench: the pager and the viewer measured side by side with the programs
// users would pick instead, each driven in a pseudo-terminal of 80 × 25,
// alternating program by program over several rounds. Prints the medians and
// writes them to build/bench/results.md; make bench-record keeps a run as the
// tracked bench/results.md.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "bench/report.h"
#include "bench/sections.h"
#include "bench/text_file.h"
#include "bench/walk.h"

namespace fs = std::filesystem;

namespace {
constexpr uint64_t ONE_PAGE_BYTES = 600;
constexpr uint64_t PROSE_BYTES = 4ull << 20;  // more than the instructions' 1,100 pages

// The files a run writes into its folder, removed also when it is interrupted.
enum RunFile { TEXT_FILE, PROSE_FILE, PAGE_FILE, SCALE_FILE, DATA_FILE, RUN_FILE_COUNT };
constexpr const char* RUN_FILES[RUN_FILE_COUNT] = {"text.txt", "prose.txt", "page.txt", "scale.txt", "tiempora.dta"};
char run_paths[RUN_FILE_COUNT + 1][PATH_MAX];  // the files, then the folder

std::string run_path(RunFile file) { return run_paths[file]; }

// Removes the run's files and its folder; async-signal-safe, for on_interrupt.
void remove_run_files() {
  for (size_t i = 0; i < RUN_FILE_COUNT; ++i) unlink(run_paths[i]);
  rmdir(run_paths[RUN_FILE_COUNT]);
}

// An interrupted run leaves nothing behind, then dies by the signal.
void on_interrupt(int signal_number) {
  remove_run_files();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Names the run's files in `dir` and removes them on an interrupt.
void prepare_run_folder(const std::string& dir) {
  for (size_t i = 0; i < RUN_FILE_COUNT; ++i)
    std::snprintf(run_paths[i], PATH_MAX, "%s/%s", dir.c_str(), RUN_FILES[i]);
  std::snprintf(run_paths[RUN_FILE_COUNT], PATH_MAX, "%s", dir.c_str());
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal_number, on_interrupt);
}

// The command line's options; throws the usage on a bad one.
Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg == "--rounds" && has_value) options.rounds = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--pages" && has_value) options.pages = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--results" && has_value) options.results = argv[++i];
    else if (arg == "--no-scale") options.scale = false;
    else if (arg == "--only" && has_value) options.only = argv[++i];
    else throw std::runtime_error("usage: bench [--rounds N] [--pages N] [--no-scale] [--only SECTION] [--results FILE]");
  }
  return options;
}

// The command as the results say it was run.
std::string command_line(int argc, char** argv) {
  std::string text = "bench";
  for (int i = 1; i < argc; ++i) text += std::string(" ") + argv[i];
  return text;
}

// Where the viewer's tiempora.dta is; empty when none is found.
std::string find_data_file(const std::string& bin_dir) {
  for (std::string candidate : {bin_dir + "/tiempora.dta", std::string(BENCH_SOURCE_DIR) + "/data/tiempora.dta",
                                std::string(BENCH_SOURCE_DIR) + "/tiempora/tiempora.dta"})
    if (fs::exists(candidate)) return candidate;
  return "";
}

// Writes `text` as the whole of the file `path`.
void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Runs every section in `dir` and returns the results' text.
std::string run(const Options& options, const std::string& command, const std::string& dir) {
  std::string bin_dir = BENCH_PROGRAM_DIR;
  std::string pager = bin_dir + "/pager", viewer = bin_dir + "/tiempora";
  std::vector<Peer> peers = {{"pager", pager},
                             {"less", "/usr/bin/less"},
                             {"more", "/usr/bin/more"},
                             {"floor", BENCH_FLOOR_PAGER}};

  Report report;
  std::string date = today(), load_at_start = load_average();
  std::string header = "# Benchmarks\n\n- Machine: " + machine_description() + "\n- Date: " + date +
                "\n- Commands: `make bench` (that is, `sh tools/deps.sh less valgrind`, a build, then `build/bench/" + command +
                "`)\n- Peers: " + version_line("/usr/bin/less") + "; " + version_line("/usr/bin/more") +
                "; floor: `bench/floor_pager.c`, the least a pager does (for each key, the next 24 lines read "
                "with fgets, then a clear-screen, those lines and the prompt in one write), built with the "
                "project's flags\n- Terminal: a pseudo-terminal of 80 × 25, TERM=xterm-256color, LANG=C.UTF-8, decoded by "
                "libvterm. CPU comes from wait4 of the program, killed at the end of each run; peak memory is its VmHWM read just before.\n"
                "- Lower bound: the UTF-8 bytes of the glyphs of every cell whose glyph or colours differ between "
                "the decoded screens before and after a key, a blank counting one byte; the goals use it. A "
                "terminal can clear the rest of a row, or scroll, with a few bytes, so a program can go below it; "
                "the second, tighter figure leaves out the changed blanks past each row's last other glyph.\n";

  std::string text = run_path(TEXT_FILE), prose = run_path(PROSE_FILE), page = run_path(PAGE_FILE);
  progress("writing the test files into " + dir);
  write_file(text, mixed_text(TEXT_BYTES, SEED));
  write_file(prose, prose_text(PROSE_BYTES, SEED));
  write_file(page, mixed_text(ONE_PAGE_BYTES, SEED));

  auto wanted = [&](const std::string& section) { return options.only.empty() || options.only == section; };
  if (wanted("paging")) paging_section(report, peers, dir, text, options);
  if (!executable(pager)) report.text += pager + " is not built.\n\n";
  if (wanted("instructions") && executable(pager))
    instructions_section(report, pager, BENCH_FLOOR_PAGER, dir, {{"mixed text", text}, {"prose", prose}});
  if (wanted("keys") && executable(pager)) key_delay_section(report, pager, dir, text, options);
  if (wanted("scale") && options.scale && executable(pager)) scale_section(report, pager, dir, run_path(SCALE_FILE));
  std::string data = find_data_file(bin_dir);
  if (!data.empty()) fs::copy_file(data, run_path(DATA_FILE));
  if (wanted("viewer") && executable(viewer) && !data.empty()) {
    viewer_section(report, viewer, dir, page, options);
  } else if (wanted("viewer")) {
    report.text += "## The viewer\n\nNot run: " + viewer + " or its tiempora.dta is missing.\n\n";
  }
  if (wanted("colours")) colour_section(report, pager, viewer, dir, text, options);
  report.text = header + "- Load (the 1-minute average; others may be building): " + load_at_start +
                " at the start, " + load_average() + " at the end\n\n" + report.text + goals_section(report.goals);
  // What the figures cannot say: where the time goes, from a profile, and
  // what a goal not met would take. Kept by hand beside the code.
  std::ifstream notes(std::string(BENCH_SOURCE_DIR) + "/bench/notes.md");
  if (notes) report.text += std::string(std::istreambuf_iterator<char>(notes), {});
  return report.text;
}
}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  try {
    Options options = parse_options(argc, argv);
    char pattern[] = "/tmp/bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    dir = pattern;
    prepare_run_folder(dir);
    std::string text = run(options, command_line(argc, argv), dir);
    remove_run_files();
    std::cout << text;
    write_file(options.results, text);
    std::cerr << "bench: written to " << options.results << "\n";
    return 0;
  } catch (const std::exception& e) {
    if (!dir.empty()) remove_run_files();
    std::cerr << "bench: " << e.what() << "\n";
    return 1;
  }
}
