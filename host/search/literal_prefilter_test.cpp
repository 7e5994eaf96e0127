#include "search/literal_prefilter.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace marlune {
namespace {

TEST(RequiredLiteral, IsTheLeadingRunOfPlainCharactersWhenEveryMatchMustBeginWithIt) {
  struct Case {
    const char* pattern;
    const char* literal;
  };
  for (auto [pattern, literal] : {
           Case{"Marl(une|ine)\\w*", "marl"},
           Case{"marlune", "marlune"},
           Case{"ab{2}", "a"},          // a quantifier takes the run's last character
           Case{"ab*c", "a"},
           Case{"ab?", "a"},
           Case{"ab+", "a"},
           Case{"to do: x", "to do: x"},
           Case{"task", "ta"},          // "k" and "s" have cases outside ASCII
           Case{"Sun", ""},
           Case{"ab|cd", ""},           // a match may begin otherwise
           Case{"(ab|cd)", ""},
           Case{"ab(c|d)", "ab"},       // an alternative inside a group is no matter
           Case{"ab[|]", "ab"},
           Case{"(?-i)abc", ""},        // inline settings change what a character means
           Case{"abc(?x) d", ""},
           Case{"^abc", ""},
           Case{"\\babc", ""},
           Case{"école", ""},
           Case{"", ""},
       })
    EXPECT_EQ(required_literal(pattern), literal) << pattern;
}

std::vector<std::string> brief(std::string_view text, const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) out.push_back(std::to_string(line.number) + ":" + std::string(text.substr(line.start, line.end - line.start)));
  return out;
}

TEST(LinesHolding, ListsEachLineWithTheLiteralOnceInAnyCase) {
  std::string text = "no\nMARL and marl\n\nmar\nl\nxmarl\r\nend marl";
  EXPECT_EQ(brief(text, lines_holding(text, "marl")),
            (std::vector<std::string>{"2:MARL and marl", "6:xmarl\r", "7:end marl"}));
  EXPECT_EQ(brief("marl", lines_holding("marl", "marl")), std::vector<std::string>{"1:marl"});
  EXPECT_TRUE(lines_holding("ma", "marl").empty());
  EXPECT_TRUE(lines_holding("anything", "").empty());
}

// The lines holding `literal`, found the plain way: every line lower-cased and searched.
std::vector<std::string> naive_lines_holding(std::string_view text, std::string_view literal) {
  std::vector<std::string> out;
  std::uint64_t number = 1;
  for (std::size_t start = 0; start <= text.size(); ++number) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::string lower(text.substr(start, end - start));
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower.find(literal) != std::string::npos) out.push_back(std::to_string(number) + ":" + std::string(text.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

TEST(LinesHolding, AgreesWithSearchingEveryLineOnItsOwn) {
  // Dense near-misses in both cases, literals that begin with a letter, a digit or a symbol.
  const std::string alphabet = "mMaArRlL#1 \n\r";
  std::string text;
  std::uint32_t state = 7;
  for (int i = 0; i < 20000; ++i) {
    state = state * 1664525u + 1013904223u;
    text += alphabet[(state >> 16) % alphabet.size()];
  }
  for (std::string literal : {"marl", "ma", "m", "#m", "1a", "rl#"})
    EXPECT_EQ(brief(text, lines_holding(text, literal)), naive_lines_holding(text, literal)) << literal;
}

}  // namespace
}  // namespace marlune
