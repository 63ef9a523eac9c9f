/*
 * Formats measured numbers into the report's Markdown and reads facts about the machine from
 * /proc, sysconf and the programs themselves. A negative number stands for a missing one: median
 * returns -1 for no values, and figure and ratio turn it into a dash. Goals gather in the Report
 * through add_goal, then goals_section lays them out with markdown.
 */
#include "bench/report.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>

std::string markdown(const Table& table) {
  auto line = [](const std::vector<std::string>& cells) {
    std::string text = "|";
    for (const std::string& cell : cells) text += " " + cell + " |";
    return text + "\n";
  };
  std::string text = line(table.header);
  text += "|";
  for (size_t i = 0; i < table.header.size(); ++i) text += "---|";
  text += "\n";
  for (const auto& row : table.rows) text += line(row);
  return text;
}

void add_goal(Report& report, std::string what, std::string figures, bool measured, bool met) {
  report.goals.push_back({std::move(what), std::move(figures), measured, met});
}

std::string goals_section(const std::vector<Goal>& goals) {
  Table table;
  table.header = {"goal", "figure", "met"};
  for (const Goal& g : goals) table.rows.push_back({g.what, g.figures, g.measured ? yes_no(g.met) : "not measured"});
  return "## Goals\n\n" + markdown(table) + "\n";
}

// Works on its own copy because sorting reorders it. With 1, 2, 3 and 4, mid is 2, so the result
// is (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::string figure(double value, int decimals) {
  if (value < 0) return "—";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

std::string ratio(double a, double b) {
  // A zero b is refused too, since it would divide by zero; a zero a is a real figure and gives
  // 0.00.
  if (a < 0 || b <= 0) return "—";
  return figure(a / b, 2);
}

std::string yes_no(bool met) { return met ? "yes" : "**no**"; }

std::string machine_description() {
  std::string model = "unknown CPU", memory = "unknown";
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);)
    if (line.rfind("model name", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  std::ifstream meminfo("/proc/meminfo");
  for (std::string line; std::getline(meminfo, line);)
    if (line.rfind("MemTotal:", 0) == 0) {
      // MemTotal is in kB, so dividing by 1024 twice gives GiB: 16777216 becomes 16.0. stod skips
      // the leading blanks and stops before the unit.
      memory = figure(std::stod(line.substr(9)) / (1024 * 1024), 1) + " GiB";
      break;
    }
  return std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " processors (" + model + "), " + memory + " memory";
}

std::string today() {
  std::time_t now = std::time(nullptr);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M %Z", std::localtime(&now));
  return buf;
}

std::string load_average() {
  std::ifstream loadavg("/proc/loadavg");
  std::string one_minute;
  return loadavg >> one_minute ? one_minute : "unknown";
}

std::string version_line(const std::string& program) {
  std::string text;
  // The shell joins standard error to the pipe, so a version printed there is read too.
  if (FILE* pipe = popen((program + " --version 2>&1").c_str(), "r")) {
    char buf[256];
    if (std::fgets(buf, sizeof buf, pipe)) text = buf;
    pclose(pipe);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text.empty() ? program : text;
}
