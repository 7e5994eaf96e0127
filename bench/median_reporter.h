#pragma once
// A console reporter that also keeps each benchmark's median, so a benchmark program
// can print ratios between two measurements of the same run at the end.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace marlune::bench {

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.aggregate_name == "median") medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }

  /// Median real time by benchmark name, in each benchmark's own time unit.
  std::map<std::string, double> medians;
};

}  // namespace marlune::bench
