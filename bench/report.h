// Tables of figures in Markdown, and the facts about the machine a reader
// needs to compare a rerun.
#pragma once

#include <string>
#include <vector>

struct Table {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

// The table in Markdown.
std::string markdown(const Table& table);

struct Goal {
  std::string what;
  std::string figures;
  bool measured;
  bool met;
};

struct Report {
  std::string text;
  std::vector<Goal> goals;
};

// Adds a goal to the report: what it is, the figures, whether it was measured
// and whether it was met.
void add_goal(Report& report, std::string what, std::string figures, bool measured, bool met);
// The table of every goal, whether it was met.
std::string goals_section(const std::vector<Goal>& goals);

// The middle of `values`; of an even count, the mean of the two middle ones;
// -1 for none.
double median(std::vector<double> values);
// `value` with `decimals` places; "—" for a figure not measured (negative).
std::string figure(double value, int decimals);
// a / b as a ratio with two places, "—" when either is missing.
std::string ratio(double a, double b);
std::string yes_no(bool met);

// nproc, the CPU model and the memory.
std::string machine_description();
std::string today();
// The 1-minute load average, as /proc/loadavg gives it.
std::string load_average();
// The first line a program prints for --version.
std::string version_line(const std::string& program);
