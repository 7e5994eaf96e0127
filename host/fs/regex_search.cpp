#include "fs/regex_search.h"

#include <memory>
#include <optional>

#include "fs/regex_pattern.h"
#include "fs/utf8_text.h"

namespace marlune {
namespace {

// Converts increasing byte offsets of one line to UTF-16 offsets without rescanning
// the line from its start for every match.
class Utf16Cursor {
 public:
  explicit Utf16Cursor(std::string_view line = {}) : line_(line) {}
  std::uint64_t at(std::size_t byte) {
    if (byte < byte_) {
      byte_ = 0;
      units_ = 0;
    }
    units_ += utf16_length(line_.substr(byte_, byte - byte_));
    byte_ = byte;
    return units_;
  }

 private:
  std::string_view line_;
  std::size_t byte_ = 0;
  std::uint64_t units_ = 0;
};

// Where the search goes on after a match [start, end) of `line`: after a non-empty match
// at its end; after an empty one a whole character further, so that the search moves on.
std::size_t next_position(std::string_view line, std::size_t start, std::size_t end) {
  if (start != end) return end;
  return end < line.size() ? end + utf8_char_length(static_cast<unsigned char>(line[end])) : end + 1;
}

// The lines of `text` one after the other: number, start and end (the "\n" or the end).
struct LineWalker {
  explicit LineWalker(std::string_view t) : text(t) { end = find_end(0); }
  std::string_view text;
  std::uint64_t number = 1;
  std::size_t start = 0;
  std::size_t end = 0;

  std::string_view line() const { return text.substr(start, end - start); }
  bool last() const { return end == text.size(); }
  void next() {
    start = end + 1;
    ++number;
    end = find_end(start);
  }
  std::size_t find_end(std::size_t from) const {
    std::size_t nl = text.find('\n', from);
    return nl == std::string_view::npos ? text.size() : nl;
  }
};

// Every successive non-overlapping match in `line`, as a string of its own. An empty
// match right where the previous match ended is skipped, so the empty expression
// matches once at every character boundary.
Result<void> match_line(RegexMatcher& matcher, const RegexPattern& re, std::string_view line,
                        std::uint64_t line_number, std::vector<RegexSearchMatch>& out) {
  Utf16Cursor cursor(line);
  std::size_t pos = 0;
  std::optional<std::size_t> last_end;
  while (pos <= line.size()) {
    auto found = matcher.find(re, line, pos);
    if (!found) return error(found.error());
    if (!found.value()) break;
    auto [start, end] = *found.value();
    pos = next_position(line, start, end);
    if (start == end && last_end == end) continue;
    last_end = end;
    std::uint64_t start16 = cursor.at(start);
    out.push_back({line_number, std::string(line), start16, cursor.at(end)});
  }
  return {};
}

// The lines from the walker's current one to the last, each searched on its own.
Result<void> match_lines(RegexMatcher& matcher, const RegexPattern& re, LineWalker& lines,
                         std::vector<RegexSearchMatch>& out) {
  for (;; lines.next()) {
    if (auto done = match_line(matcher, re, lines.line(), lines.number, out); !done) return done;
    if (lines.last()) return {};
  }
}

// Whether the expression switches multi-line mode off ("(?-m)", "(?i-sm:…)", "(?^)").
bool turns_off_multiline(std::string_view query) {
  constexpr std::string_view flags = "imnsxJU";
  for (std::size_t i = query.find("(?"); i != std::string_view::npos; i = query.find("(?", i + 1)) {
    bool negated = false;
    for (std::size_t k = i + 2; k < query.size(); ++k) {
      char c = query[k];
      if (c == '^') return true;  // back to the defaults
      if (c == '-') negated = true;
      else if (c == 'm' && negated) return true;
      else if (flags.find(c) == std::string_view::npos) break;
    }
  }
  return false;
}

// Whether one pass over the whole text can stand for searching every line on its own:
// in multi-line mode "^" and "$" match at line breaks as they match at the ends of a
// line searched on its own, and "\b" sees the line break as the non-word character it
// stands for. A match of the multi-line expression that stays within one line is then
// exactly the match the line alone gives. Not so when the expression anchors to the
// whole string (\A, \z, \Z) or switches multi-line mode off.
bool whole_text_pass_possible(std::string_view query) {
  for (std::string_view anchor : {"\\A", "\\z", "\\Z"})
    if (query.find(anchor) != std::string_view::npos) return false;
  return !turns_off_multiline(query);
}

// A query compiled for a line (or a name) on its own and, where possible, for one pass
// over the whole text.
struct CompiledQuery {
  RegexPattern line;
  std::optional<RegexPattern> whole;
};

// The page sends one query for every file of the workspace; it is compiled (and its
// machine code generated) once, not once per file.
Result<std::shared_ptr<const CompiledQuery>> compile_query(std::string_view query) {
  thread_local std::string last_query;
  thread_local std::shared_ptr<const CompiledQuery> last;
  if (last && last_query == query) return last;
  auto line = RegexPattern::compile(query, false);
  if (!line) return error(line.error());
  auto compiled = std::make_shared<CompiledQuery>(CompiledQuery{std::move(line.value()), std::nullopt});
  if (whole_text_pass_possible(query)) {
    if (auto whole = RegexPattern::compile(query, true)) compiled->whole = std::move(whole.value());
  }
  last_query = query;
  last = std::move(compiled);
  return last;
}

// All line matches in one pass of the multi-line expression over the text, so that
// lines without a match cost no call into the engine and a line with k matches costs k
// calls. A match that runs across a line break says nothing about its line, and an
// attempt that ran out of its limits may have run across many lines; from that line on,
// each line is searched on its own.
Result<void> match_text(RegexMatcher& matcher, const CompiledQuery& query, std::string_view text,
                        std::vector<RegexSearchMatch>& out) {
  LineWalker lines(text);
  Utf16Cursor cursor(lines.line());
  std::size_t line_results = out.size();  // where the current line's results begin
  auto line_by_line = [&] {
    out.resize(line_results);
    return match_lines(matcher, query.line, lines, out);
  };
  std::optional<std::size_t> last_end;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    auto found = matcher.find(*query.whole, text, pos);
    if (!found) return line_by_line();
    if (!found.value()) break;
    auto [start, end] = *found.value();
    if (start > lines.end) {
      while (start > lines.end) lines.next();
      cursor = Utf16Cursor(lines.line());
      line_results = out.size();
      last_end.reset();
    }
    // Scanning on from such a match would cross the same lines again for every line.
    if (end > lines.end) return line_by_line();
    pos = lines.start + next_position(lines.line(), start - lines.start, end - lines.start);
    if (start == end && last_end == end) continue;
    last_end = end;
    std::uint64_t start16 = cursor.at(start - lines.start);
    out.push_back({lines.number, std::string(lines.line()), start16, cursor.at(end - lines.start)});
  }
  return {};
}

// The matcher of the calling thread for these limits. Its JIT stack is a mapping of its
// own: made and dropped for every file of a workspace search, mapping and unmapping it
// cost more than the matching. One kept per thread is reused for every text it searches.
RegexMatcher& thread_matcher(const MatchLimits& limits) {
  thread_local std::unique_ptr<RegexMatcher> matcher;
  thread_local MatchLimits made_with;
  if (!matcher || made_with.steps != limits.steps || made_with.depth != limits.depth ||
      made_with.memory != limits.memory) {
    matcher = std::make_unique<RegexMatcher>(limits);
    made_with = limits;
  }
  return *matcher;
}

}  // namespace

Json to_json(const RegexSearchMatch& match) {
  Json out = Json::object();
  out["line"] = match.line;
  out["lineText"] = match.line_text;
  out["matchStart"] = match.match_start;
  out["matchEnd"] = match.match_end;
  return out;
}

Result<std::vector<RegexSearchMatch>> search_regex(std::string_view name, std::string_view text,
                                                   std::string_view query, bool filename_only) {
  return search_regex(name, text, query, filename_only, RegexSearchTuning{});
}

Result<std::vector<RegexSearchMatch>> search_regex(std::string_view name, std::string_view text,
                                                   std::string_view query, bool filename_only,
                                                   const RegexSearchTuning& tuning) {
  auto compiled = compile_query(query);
  if (!compiled) return error(compiled.error());
  const CompiledQuery& expression = *compiled.value();
  RegexMatcher& matcher = thread_matcher(tuning.limits);

  std::vector<RegexSearchMatch> out;
  auto found = matcher.find(expression.line, name, 0);
  if (!found) return error(found.error());
  if (found.value()) {
    auto [start, end] = *found.value();
    out.push_back({1, std::string(name), utf16_length(name.substr(0, start)), utf16_length(name.substr(0, end))});
  }
  if (filename_only) return out;

  Result<void> done;
  if (expression.whole && tuning.whole_text_pass) {
    done = match_text(matcher, expression, text, out);
  } else {
    LineWalker lines(text);
    done = match_lines(matcher, expression.line, lines, out);
  }
  if (!done) return error(done.error());
  return out;
}

}  // namespace marlune
