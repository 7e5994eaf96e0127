#include "fs/regex_search.h"

#include <gtest/gtest.h>

#include "fs/fs_test_support.h"

namespace marlune {
namespace {

using testing::FsCommands;

// Matches written as "line:start-end" (UTF-16 units), compact enough for tables.
std::vector<std::string> brief(const std::vector<RegexSearchMatch>& matches) {
  std::vector<std::string> out;
  for (const auto& m : matches)
    out.push_back(std::to_string(m.line) + ":" + std::to_string(m.match_start) + "-" + std::to_string(m.match_end));
  return out;
}

struct SearchCase {
  const char* what;
  std::string name;
  std::string text;
  std::string query;
  bool filename_only;
  std::vector<std::string> expected;
};

class SearchRegex : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchRegex, ReportsEveryMatchWithUtf16Positions) {
  const auto& c = GetParam();
  auto result = search_regex(c.name, c.text, c.query, c.filename_only);
  ASSERT_TRUE(result.ok()) << c.what << ": " << result.error();
  EXPECT_EQ(brief(result.value()), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SearchRegex,
    ::testing::Values(
        SearchCase{"name only, ignoring case", "Notes.MD", "md md", "md", true, {"1:6-8"}},
        SearchCase{"name: first match only; line: every match", "aa.md", "x a a", "a", false, {"1:0-1", "1:2-3", "1:4-5"}},
        SearchCase{"name result before line results", "todo.md", "one\ntodo: two\nthree todo", "todo", false,
                   {"1:0-4", "2:0-4", "3:6-10"}},
        SearchCase{"an emoji moves the start by 2", "", "😀x", "x", false, {"1:2-3"}},
        SearchCase{"a CJK character by 1", "", "中x", "x", false, {"1:1-2"}},
        SearchCase{"a match spanning an emoji", "", "a😀b", "a.b", false, {"1:0-4"}},
        SearchCase{"the end anchor stops at a carriage return", "", "end\r\nend\r\nend", "end$", false, {"3:0-3"}},
        SearchCase{"anchors work per line", "", "ab\nab\nxab", "^ab", false, {"1:0-2", "2:0-2"}},
        SearchCase{"dot never crosses a line", "", "a\nb", "a.b", false, {}},
        SearchCase{"inline flag turns case back on", "", "Abc\nabc", "(?-i)abc", false, {"2:0-3"}},
        SearchCase{"case folding is Unicode-aware", "", "ÉCOLE école", "école", false, {"1:0-5", "1:6-11"}},
        SearchCase{"empty query: every character boundary, one per empty line", "ab", "a😀\n\nb", "", false,
                   {"1:0-0", "1:0-0", "1:1-1", "1:3-3", "2:0-0", "3:0-0", "3:1-1"}},
        SearchCase{"an empty match right after a match is skipped", "b.md", "baaa", "a*", false,
                   {"1:0-0", "1:0-0", "1:1-4"}},  // the name, then the line
        SearchCase{"a final line feed makes a last empty line", "x", "x\n", "^$", false, {"2:0-0"}},
        SearchCase{"an empty text is one empty line", "n", "", "^", false, {"1:0-0", "1:0-0"}},
        SearchCase{"nothing matches", "name", "text", "zzz", false, {}},
        SearchCase{"whole-string anchors apply to each line", "", "ab\nab", "\\Aab\\z", false, {"1:0-2", "2:0-2"}},
        SearchCase{"multi-line switched off still anchors per line", "", "x\nab", "(?-m)^ab$", false, {"2:0-2"}},
        SearchCase{"a class with a line break never spans lines", "", "a\nb", "a\\sb", false, {}},
        SearchCase{"an expression that could cross lines still matches per line", "", "ab\ncd", "[^x]+", false,
                   {"1:0-2", "2:0-2"}},
        SearchCase{"white space at a line end does not reach into the next", "", "ab \n b", "b\\s*", false,
                   {"1:1-3", "2:1-2"}},
        SearchCase{"dot-all changes nothing within a line", "", "a1\na2", "(?s)a.*", false, {"1:0-2", "2:0-2"}},
        SearchCase{"matches far into a long text", "", std::string(100000, 'x') + "\nfind me\n" + std::string(5000, 'y') + "find",
                   "find", false, {"2:0-4", "3:5000-5004"}}));

// The one pass over the whole text must agree with searching each line on its own.
TEST(SearchRegex, OnePassFindsWhatEachLineOnItsOwnFinds) {
  const std::string texts[] = {"", "\n", "a\n\nb\n", "The cat\r\nthe hat\nTHE END", "x😀y\n中文 text\n\n  indented\n",
                               "ab ab\n ab\nab"};
  const char* queries[] = {"", "^", "$", "^$", "a*", "the", "\\bt\\w*", "(?-i)The", "\\s", "\\s*", ".", ".*$",
                           "[^a]+", "b|\\n", "(?U)a.*b", "x|😀", "\\B", "(?s).", "^\\s+\\w"};
  for (const auto& text : texts) {
    for (const char* query : queries) {
      auto one_pass = search_regex("", text, query, false, true);
      auto per_line = search_regex("", text, query, false, false);
      ASSERT_TRUE(one_pass.ok() && per_line.ok()) << query;
      EXPECT_EQ(brief(one_pass.value()), brief(per_line.value())) << "query " << query << " on " << ::testing::PrintToString(text);
    }
  }
}

TEST(SearchRegex, EveryExpressionThatDoesNotCompileIsInvalidRegex) {
  for (const char* query : {"(unclosed", "foo(?=bar)", "(?<=a)b", "(a)\\1", "a{2,1}", "[z-a]", "x{100000}",
                            "((((((((((a{1000}){1000}){1000}))))))))"}) {
    auto result = search_regex("name", "text", query, false);
    ASSERT_FALSE(result.ok()) << query;
    EXPECT_EQ(result.error(), "invalid_regex") << query;
  }
}

TEST(SearchRegex, AnswersRecordsThroughTheDispatcher) {
  FsCommands fs;
  auto result = fs.run("search_regex", {{"name", "Notes.MD"}, {"text", "a\nsome md"}, {"query", "md"}, {"filenameOnly", false}});
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value().dump(),
            R"([{"line":1,"lineText":"Notes.MD","matchStart":6,"matchEnd":8},)"
            R"({"line":2,"lineText":"some md","matchStart":5,"matchEnd":7}])");
  EXPECT_EQ(fs.run("search_regex", {{"name", ""}, {"text", ""}, {"query", "("}, {"filenameOnly", true}}).error(),
            "invalid_regex");
  EXPECT_EQ(fs.run("search_regex", {{"name", "x"}, {"text", "y"}, {"query", "z"}, {"filenameOnly", false}}).value(),
            Json::array());
}

}  // namespace
}  // namespace marlune
