#include "fs/regex_search.h"

#include <optional>

#include <re2/re2.h>

#include "fs/utf8_text.h"

namespace marlune {
namespace {

RE2::Options search_options() {
  RE2::Options options;
  options.set_case_sensitive(false);
  options.set_log_errors(false);
  return options;
}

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

// Every successive non-overlapping match in `line`, as a string of its own. An empty
// match right where the previous match ended is skipped, so the empty expression
// matches once at every character boundary.
void match_line(const RE2& re, std::string_view line, std::uint64_t line_number,
                std::vector<RegexSearchMatch>& out) {
  re2::StringPiece subject(line.data(), line.size());
  re2::StringPiece found;
  Utf16Cursor cursor(line);
  std::size_t pos = 0;
  std::optional<std::size_t> last_end;
  while (pos <= line.size()) {
    if (!re.Match(subject, pos, line.size(), RE2::UNANCHORED, &found, 1)) break;
    std::size_t start = static_cast<std::size_t>(found.data() - line.data());
    std::size_t end = start + found.size();
    pos = next_position(line, start, end);
    if (start == end && last_end == end) continue;
    last_end = end;
    std::uint64_t start16 = cursor.at(start);
    out.push_back({line_number, std::string(line), start16, cursor.at(end)});
  }
}

// Whether the expression turns multi-line mode off ("(?-m)", "(?i-sm:…)").
bool turns_off_multiline(std::string_view query) {
  for (std::size_t i = query.find("(?"); i != std::string_view::npos; i = query.find("(?", i + 1)) {
    bool negated = false;
    for (std::size_t k = i + 2; k < query.size(); ++k) {
      char c = query[k];
      if (c == '-') negated = true;
      else if (c == 'm' && negated) return true;
      else if (c != 'i' && c != 's' && c != 'U' && c != 'm') break;
    }
  }
  return false;
}

// The expression for one pass over the whole text: in multi-line mode "^" and "$" match
// at line breaks as they match at the ends of a line searched on its own, and "\b" sees
// the line break as the non-word character it stands for. A match of this expression
// that stays within one line is then exactly the match the line alone gives. Not
// possible when the expression anchors to the whole string (\A, \z) or switches
// multi-line mode off.
std::optional<std::string> whole_text_pattern(std::string_view query) {
  if (query.find("\\A") != std::string_view::npos || query.find("\\z") != std::string_view::npos ||
      turns_off_multiline(query))
    return std::nullopt;
  return "(?m)" + std::string(query);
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

// All line matches in one pass of `whole` over the text, so that lines without a match
// cost no call into the engine and a line with k matches costs k calls. A match that
// runs across a line break says nothing about its line; from that line on, each line is
// searched on its own.
void match_text(const RE2& whole, const RE2& re, std::string_view text, std::vector<RegexSearchMatch>& out) {
  re2::StringPiece subject(text.data(), text.size());
  re2::StringPiece found;
  LineWalker lines(text);
  Utf16Cursor cursor(lines.line());
  std::size_t line_results = out.size();  // where the current line's results begin
  std::optional<std::size_t> last_end;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    if (!whole.Match(subject, pos, text.size(), RE2::UNANCHORED, &found, 1)) break;
    std::size_t start = static_cast<std::size_t>(found.data() - text.data());
    std::size_t end = start + found.size();
    if (start > lines.end) {
      while (start > lines.end) lines.next();
      cursor = Utf16Cursor(lines.line());
      line_results = out.size();
      last_end.reset();
    }
    if (end > lines.end) {
      // An expression that runs across line breaks would have the next pass scan on to
      // its far end again for every line; search the lines one by one from here on.
      out.resize(line_results);
      for (;; lines.next()) {
        match_line(re, lines.line(), lines.number, out);
        if (lines.last()) return;
      }
    }
    pos = lines.start + next_position(lines.line(), start - lines.start, end - lines.start);
    if (start == end && last_end == end) continue;
    last_end = end;
    std::uint64_t start16 = cursor.at(start - lines.start);
    out.push_back({lines.number, std::string(lines.line()), start16, cursor.at(end - lines.start)});
  }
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
  return search_regex(name, text, query, filename_only, true);
}

Result<std::vector<RegexSearchMatch>> search_regex(std::string_view name, std::string_view text,
                                                   std::string_view query, bool filename_only, bool whole_text_pass) {
  RE2 re(re2::StringPiece(query.data(), query.size()), search_options());
  if (!re.ok()) return error("invalid_regex");

  std::vector<RegexSearchMatch> out;
  re2::StringPiece found;
  if (re.Match(re2::StringPiece(name.data(), name.size()), 0, name.size(), RE2::UNANCHORED, &found, 1)) {
    std::size_t start = static_cast<std::size_t>(found.data() - name.data());
    out.push_back({1, std::string(name), utf16_length(name.substr(0, start)),
                   utf16_length(name.substr(0, start + found.size()))});
  }
  if (filename_only) return out;

  std::optional<RE2> whole;
  if (auto pattern = whole_text_pattern(query); pattern && whole_text_pass) {
    whole.emplace(*pattern, search_options());
    if (!whole->ok()) whole.reset();
  }
  if (whole) {
    match_text(*whole, re, text, out);
    return out;
  }
  for (LineWalker lines(text);; lines.next()) {
    match_line(re, lines.line(), lines.number, out);
    if (lines.last()) break;
  }
  return out;
}

}  // namespace marlune
