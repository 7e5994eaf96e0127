#pragma once
// Regular-expression search in one file's name and text, for the workspace search. The
// page reads the files; the host only compiles the expression and reports the matches,
// with positions in UTF-16 code units so the page can use them on its own strings.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "fs/regex_pattern.h"

namespace marlune {

/// `RegexSearchMatch`: the 1-based line (1 for the name), the whole line (or name), and
/// the match's start and end in it, in UTF-16 code units, end exclusive.
struct RegexSearchMatch {
  std::uint64_t line = 0;
  std::string line_text;
  std::uint64_t match_start = 0;
  std::uint64_t match_end = 0;
};

Json to_json(const RegexSearchMatch& match);

/// How `search_regex` goes about its work; the defaults are the command's.
struct RegexSearchTuning {
  /// One pass over the whole text where the expression allows it; false searches every
  /// line on its own, the plain reading of the rules against which the pass is checked.
  bool whole_text_pass = true;
  /// The work one attempt to match at one position may take.
  MatchLimits limits;
};

/// Matches `query` (case-insensitive unless its inline flags say otherwise; Unicode-aware
/// classes; see regex_pattern.h for the syntax) against `name` (first match only) and,
/// unless `filename_only`, against every line of `text` as a string of its own (every
/// non-overlapping match). Lines end at "\n"; a "\r" before it stays in the line. Fails
/// `invalid_regex` for any expression that does not compile or is not accepted, and
/// `regex_too_complex` when an attempt to match runs out of its limits.
Result<std::vector<RegexSearchMatch>> search_regex(std::string_view name, std::string_view text,
                                                   std::string_view query, bool filename_only);

Result<std::vector<RegexSearchMatch>> search_regex(std::string_view name, std::string_view text,
                                                   std::string_view query, bool filename_only,
                                                   const RegexSearchTuning& tuning);

}  // namespace marlune
