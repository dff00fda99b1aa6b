/*
 * Adds a closing table of ratios to the usual console output. ReportRuns passes each batch on to
 * the base class and files its figures by benchmark name, medians apart from single runs, while
 * order_ keeps the row order. Finalize does the comparing, because a benchmark's floor may be
 * reported after the benchmark itself. It picks one figure per name and then looks up each row's
 * floor by name.
 */
#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace {

// Converts a time in unit to microseconds, so that every ratio compares like with like.
double Microseconds(double time, benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond:
      return time / 1e3;
    case benchmark::kMicrosecond:
      return time;
    case benchmark::kMillisecond:
      return time * 1e3;
    case benchmark::kSecond:
      return time * 1e6;
  }
  return time;
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // A run that failed has no meaningful time, so it gets no figure and may leave its name out of
    // the table.
    if (run.error_occurred) continue;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    // Other aggregates, such as mean and standard deviation, are dropped, as they would pass for
    // runs.
    if (run.run_type != Run::RT_Iteration && !median) continue;
    const std::string& name = run.run_name.function_name;
    // emplace keeps the first name stored for a family, so repetitions add no rows.
    order_.emplace(run.family_index, name);
    Figure figure{Microseconds(run.GetAdjustedCPUTime(), run.time_unit), -1};
    if (const auto allocations = run.counters.find("allocs"); allocations != run.counters.end())
      figure.allocations = allocations->second.value;
    if (median)
      medians_[name] = figure;
    else
      runs_[name].push_back(figure);
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  // One figure per name: the median aggregate when there is one, else the middle run.
  std::map<std::string, Figure> figures = medians_;
  for (auto& [name, list] : runs_) {
    // A reported median wins over the single runs.
    if (figures.count(name) || list.empty()) continue;
    std::sort(list.begin(), list.end(),
              [](const Figure& a, const Figure& b) { return a.time < b.time; });
    // With an even number of runs this is the upper middle: of four, the third fastest.
    figures[name] = list[list.size() / 2];
  }

  std::ostream& out = GetOutputStream();
  out << "\nRatios to the floor (" << floorName_ << "/<font>), CPU time"
      << (medians_.empty() ? "" : ", medians of the repetitions") << ":\n";
  char line[160];
  std::snprintf(line, sizeof line, "%-32s %12s %10s %14s\n", "benchmark", "CPU (us)", "ratio",
                "allocs/iter");
  out << line;
  for (const auto& [family, name] : order_) {
    const auto figure = figures.find(name);
    if (figure == figures.end()) continue;
    // "draw/worst" gives the group "worst". Without a slash, find returns npos, which plus 1 wraps
    // to 0, so the whole name is the group.
    const std::string group = name.substr(name.find('/') + 1);
    const auto floor = figures.find(floorName_ + "/" + group);
    // A missing floor or one with no measurable time shows "-", which also avoids dividing by
    // zero. The floor's own row shows 1.00.
    const std::string ratio = floor == figures.end() || floor->second.time <= 0
                                  ? "-"
                                  : Format("%.2f", figure->second.time / floor->second.time);
    const std::string allocations =
        figure->second.allocations < 0 ? "-" : Format("%.2f", figure->second.allocations);
    std::snprintf(line, sizeof line, "%-32s %12.1f %10s %14s\n", name.c_str(), figure->second.time,
                  ratio.c_str(), allocations.c_str());
    out << line;
  }
}
