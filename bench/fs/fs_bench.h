#pragma once
// The benchmarks of the file-system area register themselves here; the main program runs
// them with repetitions and prints each one's ratio to its baseline from the same run.

#include <string>
#include <utility>
#include <vector>

namespace marlune::bench {

/// Registers the benchmarks of one file; answers (benchmark, baseline, goal) triples.
using Ratios = std::vector<std::pair<std::pair<std::string, std::string>, std::string>>;
Ratios register_search_benchmarks();
Ratios register_file_benchmarks();

}  // namespace marlune::bench
