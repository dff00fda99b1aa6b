#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The console report, followed by a table of every benchmark's time as a ratio to the
// floor of its group. Benchmarks are named "<what>/<group>"; the floor of a group is
// the benchmark named "<floor>/<group>". With repetitions the table uses the medians,
// otherwise the one run. Also shows the counter "allocs" (allocations per iteration).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::string floorName) : floorName_(std::move(floorName)) {}

  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Figure {
    double time = 0;          // real time per iteration, in microseconds
    double allocations = -1;  // per iteration; -1 when not counted
  };

  std::string floorName_;
  std::vector<std::string> order_;  // names as first reported
  std::map<std::string, std::vector<Figure>> runs_;
  std::map<std::string, Figure> medians_;
};
