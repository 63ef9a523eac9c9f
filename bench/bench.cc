// make bench: the pager and the viewer measured side by side with the programs
// users would pick instead, each driven in a pseudo-terminal of 80 × 25,
// alternating program by program over several rounds. Prints the medians and
// writes them to bench/results.md.
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "bench/report.h"
#include "bench/scale.h"
#include "bench/text_file.h"
#include "bench/walk.h"

namespace fs = std::filesystem;

namespace {
constexpr uint64_t TEXT_BYTES = 50ull << 20;
constexpr uint64_t ONE_PAGE_BYTES = 600;
constexpr uint64_t SCALE_BYTES = 1ull << 30;
constexpr uint64_t SCALE_BLOCK_BYTES = 64 << 10;
constexpr uint64_t DISK_MARGIN_BYTES = 512ull << 20;
constexpr uint32_t SEED = 1987;
constexpr int TEXT_ROWS_PER_PAGE = BENCH_ROWS - 1;
constexpr int PAGE_QUIET_US = 3000;
constexpr int SCREEN_QUIET_US = 30000;
constexpr double PAGE_BYTES_GOAL = 1.1;
constexpr double SCREEN_BYTES_GOAL = 1.5;
constexpr long SCALE_GOAL_KB = 8;

// The files a run writes into its folder, removed also when it is interrupted.
enum RunFile { TEXT_FILE, PAGE_FILE, SCALE_FILE, DATA_FILE, RUN_FILE_COUNT };
constexpr const char* RUN_FILES[RUN_FILE_COUNT] = {"text.txt", "page.txt", "scale.txt", "tiempora.dta"};
char run_paths[RUN_FILE_COUNT + 1][PATH_MAX];  // the files, then the folder

std::string run_path(RunFile file) { return run_paths[file]; }

void remove_run_files() {
  for (size_t i = 0; i < RUN_FILE_COUNT; ++i) unlink(run_paths[i]);
  rmdir(run_paths[RUN_FILE_COUNT]);
}

void on_interrupt(int signal_number) {
  remove_run_files();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void prepare_run_folder(const std::string& dir) {
  for (size_t i = 0; i < RUN_FILE_COUNT; ++i)
    std::snprintf(run_paths[i], PATH_MAX, "%s/%s", dir.c_str(), RUN_FILES[i]);
  std::snprintf(run_paths[RUN_FILE_COUNT], PATH_MAX, "%s", dir.c_str());
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal_number, on_interrupt);
}

struct Options {
  int rounds = 5;
  int pages = 2000;
  bool scale = true;
  std::string results = BENCH_RESULTS_FILE;
};

struct Goal {
  std::string what;
  std::string figures;
  bool measured;
  bool met;
};

struct Peer {
  std::string name;
  std::string path;
};

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg == "--rounds" && has_value) options.rounds = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--pages" && has_value) options.pages = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--results" && has_value) options.results = argv[++i];
    else if (arg == "--no-scale") options.scale = false;
    else throw std::runtime_error("usage: bench [--rounds N] [--pages N] [--no-scale] [--results FILE]");
  }
  return options;
}

std::string command_line(int argc, char** argv) {
  std::string text = "bench";
  for (int i = 1; i < argc; ++i) text += std::string(" ") + argv[i];
  return text;
}

bool executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

Scene scene_for(const std::string& program, const std::string& arg, const std::string& dir) {
  Scene scene;
  scene.argv = {program};
  if (!arg.empty()) scene.argv.push_back(arg);
  scene.dir = dir;
  scene.env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin", "HOME=" + dir, "LESSHISTFILE=-"};
  return scene;
}

void progress(const std::string& text) { std::cerr << "bench: " << text << std::endl; }

size_t total_bytes(const Walk& w) {
  size_t sum = 0;
  for (const Step& s : w.steps) sum += s.bytes;
  return sum;
}

size_t total_bound(const Walk& w, size_t GlyphBytes::*bound) {
  size_t sum = 0;
  for (const Step& s : w.steps) sum += s.bound.*bound;
  return sum;
}

template <typename F>
double median_of(const std::vector<Walk>& walks, F value) {
  std::vector<double> values;
  for (const Walk& w : walks) values.push_back(value(w));
  return median(values);
}

// The figures of one program's paging runs, as medians.
struct PagingFigures {
  double cpu_us = -1, bytes = -1, bound = -1, tight_bound = -1, first_ms = -1, peak_kb = -1;
  int silent = 0;
};

PagingFigures paging_figures(const std::vector<Walk>& walks, int pages) {
  PagingFigures f;
  if (walks.empty()) return f;
  f.cpu_us = median_of(walks, [&](const Walk& w) { return w.cpu_seconds * 1e6 / pages; });
  f.bytes = median_of(walks, [&](const Walk& w) { return double(total_bytes(w)) / pages; });
  f.bound = median_of(walks, [&](const Walk& w) { return double(total_bound(w, &GlyphBytes::all)) / pages; });
  f.tight_bound =
      median_of(walks, [&](const Walk& w) { return double(total_bound(w, &GlyphBytes::up_to_last_glyph)) / pages; });
  f.first_ms = median_of(walks, [](const Walk& w) { return w.first_screen_ms; });
  f.peak_kb = median_of(walks, [](const Walk& w) { return double(w.peak_kb); });
  for (const Walk& w : walks) f.silent += w.silent_steps;
  return f;
}

struct Report {
  std::string text;
  std::vector<Goal> goals;
};

void add_goal(Report& report, std::string what, std::string figures, bool measured, bool met) {
  report.goals.push_back({std::move(what), std::move(figures), measured, met});
}

void paging_section(Report& report, const std::vector<Peer>& peers, const std::vector<std::vector<Walk>>& walks,
                    const Options& options) {
  std::vector<PagingFigures> f;
  for (const auto& w : walks) f.push_back(paging_figures(w, options.pages));
  const PagingFigures &ours = f[0], &less = f[1];
  Table table;
  table.header = {"measure"};
  for (const Peer& p : peers) table.header.push_back(p.name);
  for (size_t i = 1; i < peers.size(); ++i) table.header.push_back(peers[0].name + " / " + peers[i].name);
  auto row = [&](const std::string& measure, double PagingFigures::*field, int decimals) {
    std::vector<std::string> cells = {measure};
    for (const PagingFigures& p : f) cells.push_back(figure(p.*field, decimals));
    for (size_t i = 1; i < f.size(); ++i) cells.push_back(ratio(ours.*field, f[i].*field));
    table.rows.push_back(cells);
  };
  row("CPU per page (µs, user + sys)", &PagingFigures::cpu_us, 1);
  row("bytes written per page", &PagingFigures::bytes, 0);
  row("lower bound: glyph bytes of the changed cells per page", &PagingFigures::bound, 0);
  row("the same without the blanks that end a row", &PagingFigures::tight_bound, 0);
  row("start to first full page (ms)", &PagingFigures::first_ms, 1);
  row("peak resident memory (kB)", &PagingFigures::peak_kb, 0);

  report.text += "## Paging a " + std::to_string(TEXT_BYTES >> 20) + " MB text file\n\n" +
                 std::to_string(options.pages) + " pages turned by Space, each after the page was drawn; medians of " +
                 std::to_string(options.rounds) + " rounds.\n\n" + markdown(table) + "\n";
  for (size_t i = 0; i < peers.size(); ++i)
    if (f[i].silent) report.text += peers[i].name + ": " + std::to_string(f[i].silent) + " keys drew nothing.\n\n";

  bool measured = ours.cpu_us >= 0 && less.cpu_us >= 0;
  add_goal(report, "pager CPU per page below less's", ratio(ours.cpu_us, less.cpu_us) + " × less", measured,
           ours.cpu_us < less.cpu_us);
  add_goal(report, "pager bytes per page below less's", ratio(ours.bytes, less.bytes) + " × less", measured,
           ours.bytes < less.bytes);
  add_goal(report, "pager bytes per page within 1.1 × its lower bound", ratio(ours.bytes, ours.bound) + " × bound",
           measured, ours.bytes <= PAGE_BYTES_GOAL * ours.bound);
  add_goal(report, "pager first page sooner than less's", ratio(ours.first_ms, less.first_ms) + " × less", measured,
           ours.first_ms < less.first_ms);
  add_goal(report, "pager peak memory below less's", ratio(ours.peak_kb, less.peak_kb) + " × less", measured,
           ours.peak_kb < less.peak_kb);
}

std::vector<std::vector<Walk>> run_paging(const std::vector<Peer>& peers, const std::string& dir,
                                          const std::string& file, const Options& options) {
  std::vector<Shown> first_pages;
  for (const Peer& p : peers)
    first_pages.push_back(executable(p.path) ? settled_screen(scene_for(p.path, file, dir)) : Shown{});
  std::vector<std::string> keys(static_cast<size_t>(options.pages), " ");
  std::vector<std::vector<Walk>> walks(peers.size());
  for (int round = 0; round < options.rounds; ++round)
    for (size_t i = 0; i < peers.size(); ++i) {
      if (first_pages[i].empty()) continue;
      progress("paging, round " + std::to_string(round + 1) + ", " + peers[i].name);
      walks[i].push_back(walk(scene_for(peers[i].path, file, dir), first_pages[i], keys, PAGE_QUIET_US));
    }
  return walks;
}

bool disk_has_room(const std::string& dir, uint64_t bytes) {
  struct statvfs fs_info {};
  if (statvfs(dir.c_str(), &fs_info) != 0) return false;
  return uint64_t(fs_info.f_bavail) * fs_info.f_frsize >= bytes + DISK_MARGIN_BYTES;
}

struct ScaleFile {
  std::string label;
  std::string block;
};

void scale_section(Report& report, const std::string& pager, const std::string& dir) {
  // One page's worth of text, so every page looks the same and the run
  // measures reading and memory; the drawing is measured above.
  std::string page = first_rows(mixed_text(SCALE_BLOCK_BYTES, SEED + 1), TEXT_ROWS_PER_PAGE);
  std::string long_line = mixed_text(SCALE_BLOCK_BYTES, SEED + 2);
  for (char& c : long_line)
    if (c == '\n') c = ' ';
  const ScaleFile files[] = {{"1 GiB of lines", page},
                             {"one line of 1 GiB", first_rows(long_line, TEXT_ROWS_PER_PAGE)}};

  Table table;
  table.header = {"file", "pages", "resident at the first page (kB)", "resident at the end (kB)", "change (kB)",
                  "end reached", "seconds"};
  report.text += "## The pager through very large files\n\n";
  if (!disk_has_room(dir, SCALE_BYTES)) {
    report.text += "Not run: less than " + std::to_string((SCALE_BYTES + DISK_MARGIN_BYTES) >> 20) +
                   " MB free in " + dir + ".\n\n";
    add_goal(report, "resident memory the same at the start and the end", "not run", false, false);
    return;
  }
  for (const ScaleFile& f : files) {
    std::string path = run_path(SCALE_FILE);
    progress("scale, " + f.label);
    write_repeated(path, f.block, SCALE_BYTES);
    uint64_t pages = pager_rows(path) / TEXT_ROWS_PER_PAGE;
    ScaleRun run = page_to_end(scene_for(pager, path, dir), path, pages);
    fs::remove(path);
    long change = run.end_kb - run.start_kb;
    table.rows.push_back({f.label, std::to_string(run.pages), std::to_string(run.start_kb),
                          std::to_string(run.end_kb), std::to_string(change), yes_no(run.reached_end),
                          figure(run.seconds, 1)});
    add_goal(report, "pager resident memory the same within " + std::to_string(SCALE_GOAL_KB) + " kB, " + f.label,
             std::to_string(change) + " kB", true, run.reached_end && std::labs(change) <= SCALE_GOAL_KB);
  }
  report.text += "Pages turned as fast as the pager takes keys, to the end prompt. Each file repeats one page of "
                 "text, so every page shows the same and the run measures reading and memory, not drawing. The end "
                 "counts as reached when the pager has closed the file.\n\n" +
                 markdown(table) + "\n";
}

struct Change {
  std::string label;
  std::string key;
};

std::vector<Change> viewer_changes() {
  std::vector<Change> changes = {{"intro 1 → intro 2", "\r"}, {"intro 2 → menu", "\r"}};
  for (char letter = 'A'; letter <= 'Q'; ++letter) {
    changes.push_back({std::string("menu → ") + letter, std::string(1, letter)});
    changes.push_back({std::string(1, letter) + " → menu", "\r"});
  }
  return changes;
}

void viewer_section(Report& report, const std::string& viewer, const std::string& dir, const std::string& page_file,
                    const Options& options) {
  std::vector<Change> changes = viewer_changes();
  std::vector<std::string> keys;
  for (const Change& c : changes) keys.push_back(c.key);
  Scene ours = scene_for(viewer, "", dir), less = scene_for("/usr/bin/less", page_file, dir);
  Shown ours_first = settled_screen(ours), less_first = settled_screen(less);
  std::vector<Walk> ours_walks, less_walks;
  for (int round = 0; round < options.rounds; ++round) {
    progress("viewer, round " + std::to_string(round + 1));
    ours_walks.push_back(walk(ours, ours_first, keys, SCREEN_QUIET_US));
    less_walks.push_back(walk(less, less_first, {}, SCREEN_QUIET_US));
  }

  Table changes_table;
  changes_table.header = {"screen change", "bytes written", "lower bound", "bytes / bound", "at most 1.5",
                          "bound without blanks ending a row"};
  bool all_met = true;
  double worst = 0;
  for (size_t i = 0; i < changes.size(); ++i) {
    double bytes = median_of(ours_walks, [&](const Walk& w) { return double(w.steps[i].bytes); });
    double bound = median_of(ours_walks, [&](const Walk& w) { return double(w.steps[i].bound.all); });
    double tight = median_of(ours_walks, [&](const Walk& w) { return double(w.steps[i].bound.up_to_last_glyph); });
    bool met = bound > 0 ? bytes <= SCREEN_BYTES_GOAL * bound : bytes == 0;
    all_met = all_met && met;
    if (bound > 0) worst = std::max(worst, bytes / bound);
    changes_table.rows.push_back(
        {changes[i].label, figure(bytes, 0), figure(bound, 0), ratio(bytes, bound), yes_no(met), figure(tight, 0)});
  }

  double ours_ms = median_of(ours_walks, [](const Walk& w) { return w.first_screen_ms; });
  double less_ms = median_of(less_walks, [](const Walk& w) { return w.first_screen_ms; });
  double ours_kb = median_of(ours_walks, [](const Walk& w) { return double(w.peak_kb); });
  double less_kb = median_of(less_walks, [](const Walk& w) { return double(w.peak_kb); });
  Table start_table;
  start_table.header = {"measure", "tiempora", "less on a one-page file", "tiempora / less"};
  start_table.rows = {{"start to first full screen (ms)", figure(ours_ms, 1), figure(less_ms, 1), ratio(ours_ms, less_ms)},
                      {"peak resident memory (kB)", figure(ours_kb, 0), figure(less_kb, 0), ratio(ours_kb, less_kb)}};

  report.text += "## The viewer\n\nEach change is one key (Enter, or the tense's letter) typed once the screen had "
                 "settled; medians of " + std::to_string(options.rounds) + " rounds. The viewer's peak memory covers "
                 "the whole walk through all seventeen form screens.\n\n" +
                 markdown(changes_table) + "\n" + markdown(start_table) + "\n";
  add_goal(report, "viewer bytes within 1.5 × the lower bound on every change", "worst " + figure(worst, 2) + " × bound",
           true, all_met);
  add_goal(report, "viewer first screen sooner than less's on one page", ratio(ours_ms, less_ms) + " × less", true,
           ours_ms < less_ms);
  add_goal(report, "viewer peak memory below less's on one page", ratio(ours_kb, less_kb) + " × less", true,
           ours_kb < less_kb);
}

std::string goals_section(const std::vector<Goal>& goals) {
  Table table;
  table.header = {"goal", "figure", "met"};
  for (const Goal& g : goals) table.rows.push_back({g.what, g.figures, g.measured ? yes_no(g.met) : "not measured"});
  return "## Goals\n\n" + markdown(table) + "\n";
}

std::string find_data_file(const std::string& bin_dir) {
  for (std::string candidate : {bin_dir + "/tiempora.dta", std::string(BENCH_SOURCE_DIR) + "/data/tiempora.dta",
                                std::string(BENCH_SOURCE_DIR) + "/tiempora/tiempora.dta"})
    if (fs::exists(candidate)) return candidate;
  return "";
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string run(const Options& options, const std::string& command, const std::string& dir) {
  std::string bin_dir = fs::canonical("/proc/self/exe").parent_path();
  std::string pager = bin_dir + "/pager", viewer = bin_dir + "/tiempora";
  std::vector<Peer> peers = {{"pager", pager}, {"less", "/usr/bin/less"}, {"more", "/usr/bin/more"}};

  Report report;
  report.text = "# Benchmarks\n\n- Machine: " + machine_description() + "\n- Date: " + today() +
                "\n- Commands: `make bench` (that is, `sh tools/deps.sh less`, a build, then `build/bin/" + command +
                "`)\n- Peers: " + version_line("/usr/bin/less") + "; " + version_line("/usr/bin/more") +
                "\n- Terminal: a pseudo-terminal of 80 × 25, TERM=xterm-256color, LANG=C.UTF-8, decoded by "
                "libvterm. CPU and peak memory come from wait4 of the program, killed at the end of each run.\n"
                "- Lower bound: the UTF-8 bytes of the glyphs of every cell whose glyph or colours differ between "
                "the decoded screens before and after a key, a blank counting one byte; the goals use it. A "
                "terminal can clear the rest of a row, or scroll, with a few bytes, so a program can go below it; "
                "the second, tighter figure leaves out the changed blanks past each row's last other glyph.\n\n";

  std::string text = run_path(TEXT_FILE), page = run_path(PAGE_FILE);
  progress("writing the test files into " + dir);
  write_file(text, mixed_text(TEXT_BYTES, SEED));
  write_file(page, mixed_text(ONE_PAGE_BYTES, SEED));

  paging_section(report, peers, run_paging(peers, dir, text, options), options);
  if (!executable(pager)) report.text += pager + " is not built.\n\n";
  if (options.scale && executable(pager)) scale_section(report, pager, dir);
  std::string data = find_data_file(bin_dir);
  if (executable(viewer) && !data.empty()) {
    fs::copy_file(data, run_path(DATA_FILE));
    viewer_section(report, viewer, dir, page, options);
  } else {
    report.text += "## The viewer\n\nNot run: " + viewer + " or its tiempora.dta is missing.\n\n";
  }
  report.text += goals_section(report.goals);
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
