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

/// Matches `query` (case-insensitive unless its inline flags say otherwise) against
/// `name` (first match only) and, unless `filename_only`, against every line of `text`
/// as a string of its own (every non-overlapping match). Lines end at "\n"; a "\r" before
/// it stays in the line. Fails `invalid_regex` for any expression that does not compile.
Result<std::vector<RegexSearchMatch>> search_regex(std::string_view name, std::string_view text,
                                                   std::string_view query, bool filename_only);

/// The same search; with `whole_text_pass` false every line is searched on its own, the
/// plain reading of the rules against which the one-pass search is checked.
Result<std::vector<RegexSearchMatch>> search_regex(std::string_view name, std::string_view text,
                                                   std::string_view query, bool filename_only,
                                                   bool whole_text_pass);

}  // namespace marlune
