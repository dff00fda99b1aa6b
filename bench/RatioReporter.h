#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The console report, followed by a table of every benchmark's CPU time and its ratio to
// the floor of its group. Benchmarks are named "<what>/<group>"; the floor of a group is
// the benchmark named "<floor>/<group>". With repetitions the table uses the medians,
// otherwise the one run. Also shows the counter "allocs" (allocations per iteration).
// CPU time, because the benchmarks never wait (the files stay in the page cache) and
// other processes on a busy machine disturb it far less than real time.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::string floorName) : floorName_(std::move(floorName)) {}

  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Figure {
    double time = 0;          // CPU time per iteration, in microseconds
    double allocations = -1;  // per iteration; -1 when not counted
  };

  std::string floorName_;
  std::map<std::int64_t, std::string> order_;  // names in the order of registration
  std::map<std::string, std::vector<Figure>> runs_;
  std::map<std::string, Figure> medians_;
};
