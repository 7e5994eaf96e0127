#include "search/literal_prefilter.h"

#include <algorithm>
#include <cstring>

namespace marlune {
namespace {

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Characters that stand for themselves in an expression and have no case outside ASCII.
bool plain_character(char c) {
  char l = lower_ascii(c);
  if (l == 'k' || l == 's') return false;
  if ((l >= 'a' && l <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view(" ,-_'\":;/#@!%&=<>~`").find(c) != std::string_view::npos;
}

bool quantifier(char c) { return c == '*' || c == '+' || c == '?' || c == '{'; }

// Whether `pattern` has a "|" outside every group and class, which would let a match
// begin otherwise.
bool top_level_alternative(std::string_view pattern) {
  int depth = 0;
  bool in_class = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\\') {
      ++i;
    } else if (in_class) {
      if (c == ']') in_class = false;
    } else if (c == '[') {
      in_class = true;
      if (i + 1 < pattern.size() && pattern[i + 1] == ']') ++i;  // "[]" starts a class holding "]"
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == '|' && depth <= 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string required_literal(std::string_view pattern) {
  if (pattern.find("(?") != std::string_view::npos || top_level_alternative(pattern)) return "";
  std::size_t run = 0;
  while (run < pattern.size() && plain_character(pattern[run])) ++run;
  if (run < pattern.size() && quantifier(pattern[run]) && run > 0) --run;
  std::string literal;
  for (std::size_t i = 0; i < run; ++i) literal += lower_ascii(pattern[i]);
  return literal;
}

std::vector<TextLine> lines_holding(std::string_view text, std::string_view literal) {
  std::vector<TextLine> lines;
  if (literal.empty() || text.size() < literal.size()) return lines;
  const char first = literal[0];
  const char first_upper = first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first;
  std::size_t counted = 0;   // line feeds are counted up to here
  std::uint64_t number = 1;  // the number of the line holding `counted`
  const std::size_t last = text.size() - literal.size();
  // The next place of the literal's first character in each of its cases, found with
  // memchr (far quicker than looking at every byte); npos once there is none.
  auto find = [&](char c, std::size_t from) -> std::size_t {
    if (from > last) return std::string_view::npos;
    const void* at = std::memchr(text.data() + from, c, last + 1 - from);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : std::string_view::npos;
  };
  std::size_t lower_at = find(first, 0);
  std::size_t upper_at = first_upper == first ? std::string_view::npos : find(first_upper, 0);
  for (;;) {
    std::size_t i = std::min(lower_at, upper_at);
    if (i == std::string_view::npos) break;
    std::size_t k = 1;
    while (k < literal.size() && lower_ascii(text[i + k]) == literal[k]) ++k;
    std::size_t next = i + 1;
    if (k == literal.size()) {
      number += static_cast<std::uint64_t>(std::count(text.begin() + counted, text.begin() + i, '\n'));
      counted = i;
      std::size_t start = 0;
      if (i > 0) {
        std::size_t feed = text.rfind('\n', i - 1);
        start = feed == std::string_view::npos ? 0 : feed + 1;
      }
      std::size_t end = std::min(text.find('\n', i), text.size());
      lines.push_back({number, start, end});
      next = end + 1;  // the rest of the line is taken with it
    }
    if (lower_at < next) lower_at = find(first, next);
    if (upper_at < next && first_upper != first) upper_at = find(first_upper, next);
  }
  return lines;
}

}  // namespace marlune
