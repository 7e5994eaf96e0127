// Runs the file-system benchmarks and prints each one's median against its baseline.

#include <benchmark/benchmark.h>

#include "median_reporter.h"

#include <cstdio>
#include <map>

#include "fs_bench.h"

namespace {

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The search pairs come first and the file pairs are appended, which fixes the order of the
  // printed ratios.
  marlune::bench::Ratios ratios = marlune::bench::register_search_benchmarks();
  for (auto& r : marlune::bench::register_file_benchmarks()) ratios.push_back(r);
  marlune::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nmedian ratios (this run):\n");
  for (const auto& [pair, goal] : ratios) {
    auto ours = reporter.medians.find(pair.first);
    auto base = reporter.medians.find(pair.second);
    // A pair is left out when either median is missing, for example when a filter on the command
    // line did not run it.
    if (ours == reporter.medians.end() || base == reporter.medians.end()) continue;
    // The ratio is our median over the baseline's; 30 ms against 15 ms prints 2.00x next to the
    // goal text.
    std::printf("  %-40s %9.2f ms / %-32s %9.2f ms = %5.2fx  (goal %s)\n", pair.first.c_str(), ours->second,
                pair.second.c_str(), base->second, ours->second / base->second, goal.c_str());
  }
  benchmark::Shutdown();
  return 0;
}
