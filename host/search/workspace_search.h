#pragma once
// The workspace search: one query against the names and texts of many files, on a few
// threads, with each file's hits handed on in the files' order as soon as that file and
// every file before it are done.

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "fs/regex_search.h"

namespace marlune {

/// What the user asked for besides the query.
struct WorkspaceSearchOptions {
  /// Match only the file names.
  bool filename_only = false;
  /// The query is a regular expression (see regex_pattern.h); otherwise plain text,
  /// matched ignoring case.
  bool use_regex = false;
  /// Threads that read and search; 0 picks one per processor, at least two.
  unsigned threads = 0;
};

/// Receives the hits of one file (in the files' order, never concurrently): the name hit
/// first if any, then the text hits by line and within a line from left to right.
using FileHitsSink = std::function<void(const std::string& path, std::vector<RegexSearchMatch>& hits)>;

/// The regular expression that matches `text` literally: every ASCII character other
/// than a letter or digit is escaped, the rest stands for itself.
std::string literal_pattern(std::string_view text);

/// Searches `files` for `query` (used as given; the caller trims it). A file that cannot be
/// read or decoded is skipped. Answers the number of files (all of `files`); fails
/// `invalid_regex` for a pattern that does not compile, `regex_too_complex` when a match
/// runs out of its limits, and `search_cancelled` once `cancelled` is set.
Result<std::size_t> search_workspace(const std::vector<std::string>& files, std::string_view query,
                                     const WorkspaceSearchOptions& options, const std::atomic<bool>& cancelled,
                                     const FileHitsSink& sink);

}  // namespace marlune
