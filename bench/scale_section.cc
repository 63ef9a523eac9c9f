/*
 * Builds two files of 1 GiB, one of many lines and one of a single line, and has page_to_end run
 * the pager through each. Both repeat a block of exactly one page, so the text is made once in
 * memory and only the file is large. The number of keys comes from counting the file's rows, and
 * each run gives a table row and a goal.
 */
#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>

#include "bench/scale.h"
#include "bench/sections.h"
#include "bench/text_file.h"

namespace {
constexpr uint64_t SCALE_BYTES = 1ull << 30;
constexpr uint64_t SCALE_BLOCK_BYTES = 64 << 10;
constexpr uint64_t DISK_MARGIN_BYTES = 512ull << 20;
constexpr long SCALE_GOAL_KB = 8;

// Whether the disk of `dir` has room for `bytes` and a margin.
bool disk_has_room(const std::string& dir, uint64_t bytes) {
  struct statvfs fs_info {};
  if (statvfs(dir.c_str(), &fs_info) != 0) return false;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize. For 1 GiB the disk
  // must have 1536 MiB free.
  return uint64_t(fs_info.f_bavail) * fs_info.f_frsize >= bytes + DISK_MARGIN_BYTES;
}

struct ScaleFile {
  std::string label;
  std::string block;
};
}  // namespace

void scale_section(Report& report, const std::string& pager, const std::string& dir, const std::string& path) {
  // One page's worth of text, so every page looks the same and the run
  // measures reading and memory; the drawing is measured above.
  std::string page = first_rows(mixed_text(SCALE_BLOCK_BYTES, SEED + 1), TEXT_ROWS_PER_PAGE);
  std::string long_line = mixed_text(SCALE_BLOCK_BYTES, SEED + 2);
  // Without newlines, rows end only at 82 characters, so the 24 rows kept below are 24 × 82 = 1968
  // bytes and each repeat begins at the start of a row.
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
    progress("scale, " + f.label);
    write_repeated(path, f.block, SCALE_BYTES);
    // The division drops a last partial page: the single line makes 13094413 rows, which gives
    // 545600 keys.
    uint64_t pages = pager_rows(path) / TEXT_ROWS_PER_PAGE;
    ScaleRun run = page_to_end(scene_for(pager, path, dir), path, pages);
    // Removed before the next file is written, because the disk was checked for one file only.
    std::filesystem::remove(path);
    long change = run.end_kb - run.start_kb;
    table.rows.push_back({f.label, std::to_string(run.pages), std::to_string(run.start_kb),
                          std::to_string(run.end_kb), std::to_string(change),
                          run.failure.empty() ? yes_no(run.reached_end) : "**broke off: " + run.failure + "**",
                          figure(run.seconds, 1)});
    // A steady figure isn't enough: a pager that stalled early would show little change, so the
    // end must have been reached too.
    add_goal(report, "pager resident memory the same within " + std::to_string(SCALE_GOAL_KB) + " kB, " + f.label,
             std::to_string(change) + " kB", true, run.reached_end && std::labs(change) <= SCALE_GOAL_KB);
  }
  report.text += "Pages turned as fast as the pager takes keys, to the end prompt. Each file repeats one page of "
                 "text, so every page shows the same and the run measures reading and memory, not drawing. The end "
                 "counts as reached when the pager has closed the file.\n\n" +
                 markdown(table) + "\n";
}

