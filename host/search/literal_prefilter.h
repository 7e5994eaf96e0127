#pragma once
// A quicker way to the same hits: when every match of an expression must begin with a
// known run of ASCII characters, only the lines holding that run (in any case) can have
// a match, and only those lines need the expression engine.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marlune {

/// The text, in lower case, that every match of `pattern` (compiled case-insensitively)
/// begins with, or "" when that is not certain. Only plain ASCII letters, digits and a few
/// symbols count, never "k" or "s" (whose other cases lie outside ASCII); any inline
/// setting, top-level alternative or quantifier on the run's last character gives "".
std::string required_literal(std::string_view pattern);

/// A line of a text: its 1-based number and its bytes [start, end), the line feed excluded.
struct TextLine {
  std::uint64_t number = 0;
  std::size_t start = 0;
  std::size_t end = 0;
};

/// The lines of `text` that hold `literal` (lower case, ASCII) in any case, in order, each once.
std::vector<TextLine> lines_holding(std::string_view text, std::string_view literal);

}  // namespace marlune
