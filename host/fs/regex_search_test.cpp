/*
 * Tests `search_regex` from a table of cases and from properties that must hold across many
 * inputs. Each match is rendered by `brief` as "line:start-end", so a case's expected list fixes
 * the order, lines and UTF-16 positions together. The table cases run with the default tuning, so
 * they go through the one whole-text pass wherever the expression allows it. Separate tests check
 * that this pass agrees with the per-line search, that expressions which are malformed or use
 * refused constructs fail as `invalid_regex`, that runaway backtracking fails as
 * `regex_too_complex`, and that the dispatcher returns the same records as JSON.
 */
#include "fs/regex_search.h"

#include <gtest/gtest.h>

#include "fs/fs_test_support.h"

namespace marlune {
namespace {

using testing::FsCommands;

// Matches written as "line:start-end" (UTF-16 units), compact enough for tables.
std::vector<std::string> brief(const std::vector<RegexSearchMatch>& matches) {
  std::vector<std::string> out;
  // Keeps the order `search_regex` returns, so a comparison also checks that the name's result
  // comes first and the line results follow in the order they were found.
  for (const auto& m : matches)
    out.push_back(std::to_string(m.line) + ":" + std::to_string(m.match_start) + "-" + std::to_string(m.match_end));
  return out;
}

// One table row: `what` labels the row in failure messages, and `expected` is written in `brief`
// form.
struct SearchCase {
  const char* what;
  std::string name;
  std::string text;
  std::string query;
  // When true, only `name` is searched and `text` plays no part.
  bool filename_only;
  std::vector<std::string> expected;
};

class SearchRegex : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchRegex, ReportsEveryMatchWithUtf16Positions) {
  const auto& c = GetParam();
  // Uses the four-argument overload, so the default tuning applies: the whole-text pass with
  // default `MatchLimits`.
  auto result = search_regex(c.name, c.text, c.query, c.filename_only);
  ASSERT_TRUE(result.ok()) << c.what << ": " << result.error();
  EXPECT_EQ(brief(result.value()), c.expected) << c.what;
}

// The empty query shows how empty matches are counted. The name "ab" gives only its first match,
// 1:0-0. The line "a😀" gives boundaries at units 0, 1 and 3, because the emoji takes two units.
// The empty second line gives 2:0-0, and "b" gives 0 and 1. For "a*" on "baaa", the line yields an
// empty match at 0, then 1-4. The empty match at 4 is skipped because it sits where the last match
// ended.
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

// Word, digit and space classes and word boundaries know every script, not only ASCII.
INSTANTIATE_TEST_SUITE_P(
    Unicode, SearchRegex,
    ::testing::Values(
        SearchCase{"a Cyrillic word between boundaries", "", "Скажи привет, мир", "\\bпривет\\b", false, {"1:6-12"}},
        SearchCase{"no boundary inside a Cyrillic word", "", "приветствие", "\\bпривет\\b", false, {}},
        SearchCase{"Cyrillic, Chinese and Latin words", "", "мир 中文 abc", "\\w+", false, {"1:0-3", "1:4-6", "1:7-10"}},
        SearchCase{"Chinese full-width punctuation ends a word", "", "你好，世界。", "\\b世界\\b", false, {"1:3-5"}},
        SearchCase{"Chinese words between full-width punctuation", "", "你好，世界。", "\\w+", false, {"1:0-2", "1:3-5"}},
        SearchCase{"Chinese letters run on without a boundary", "", "你好世界", "\\b世界", false, {}},
        SearchCase{"a Greek word, folding final sigma", "", "Ο ΛΌΓΟΣ.", "\\bλόγος\\b", false, {"1:2-7"}},
        SearchCase{"a word in typographic quotes", "", "«слово» “word”", "\\b\\w+\\b", false, {"1:1-6", "1:9-13"}},
        SearchCase{"Arabic-Indic and Devanagari digits", "", "٠١٢٣ and ४२", "\\d+", false, {"1:0-4", "1:9-11"}},
        SearchCase{"an ideographic space and a no-break space", "", "a\u3000b a\u00a0b", "a\\sb", false, {"1:0-3", "1:4-7"}},
        SearchCase{"POSIX classes know letters beyond ASCII", "", "naïve café", "[[:alpha:]]+", false, {"1:0-5", "1:6-10"}},
        SearchCase{"a name with a Cyrillic word", "Заметки.md", "", "\\bзаметки\\b", true, {"1:0-7"}}));

// Inline flags, including the extended syntax with its white space and comments.
INSTANTIATE_TEST_SUITE_P(
    InlineFlags, SearchRegex,
    ::testing::Values(
        SearchCase{"(?x) ignores white space", "", "colour color", "(?x) colou? r", false, {"1:0-6", "1:7-12"}},
        SearchCase{"(?x) ends a comment at a line feed", "", "ab1 ab", "(?x) a b # letters\n \\d  # then a digit", false,
                   {"1:0-3"}},
        SearchCase{"(?x) keeps an escaped space", "", "a b ab", "(?x) a \\  b", false, {"1:0-3"}},
        SearchCase{"(?x) for one group, spaces count outside it", "", "a b ab", "(?x: a b )|a b", false, {"1:0-3", "1:4-6"}},
        SearchCase{"(?i) after a case-sensitive part", "", "привет ПРИВЕТ Привет", "(?-i)П(?i)РИВЕТ", false,
                   {"1:7-13", "1:14-20"}},
        SearchCase{"look-around text that is quoted, in a class or a comment", "", "a(?=b", "\\Q(?=\\E|[(][?][=]",
                   false, {"1:1-4"}},
        SearchCase{"look-around text in a comment", "", "ab", "(?x) a # (?=b) \\1 \\K", false, {"1:0-1"}}));

// The one pass over the whole text must agree with searching each line on its own.
TEST(SearchRegex, OnePassFindsWhatEachLineOnItsOwnFinds) {
  // Covers an empty text, a lone line feed, CRLF endings, a final line feed, emoji, CJK text and
  // full-width punctuation: all the places where line ends and UTF-16 offsets can diverge.
  const std::string texts[] = {"", "\n", "a\n\nb\n", "The cat\r\nthe hat\nTHE END", "x😀y\n中文 text\n\n  indented\n",
                               "ab ab\n ab\nab", "привет\r\nмир，世界\n\n٣ ab\r\n"};
  // Mixes empty-matching expressions, anchors, and classes that can match a line break (\s, \R,
  // \v, "(?s)."), so the whole-text pass has to cut or refuse matches at line ends. "\Z" and
  // "(?^)" take the per-line route in both calls.
  const char* queries[] = {"", "^", "$", "^$", "a*", "the", "\\bt\\w*", "(?-i)The", "\\s", "\\s*", ".", ".*$",
                           "[^a]+", "b|\\n", "(?U)a.*b", "x|😀", "\\B", "(?s).", "^\\s+\\w", "\\b\\w+\\b", "\\w+$",
                           "\\d", "\\R", "\\X", "\\Z", "(?^)^\\w", "(?x) ^ \\w # first word", "\\v+", "\\N+"};
  for (const auto& text : texts) {
    for (const char* query : queries) {
      // Passing `{}` keeps the default `MatchLimits`, so no attempt is expected to run out here.
      auto one_pass = search_regex("", text, query, false, {true, {}});
      auto per_line = search_regex("", text, query, false, {false, {}});
      ASSERT_TRUE(one_pass.ok() && per_line.ok()) << query;
      EXPECT_EQ(brief(one_pass.value()), brief(per_line.value())) << "query " << query << " on " << ::testing::PrintToString(text);
    }
  }
}

TEST(SearchRegex, EveryExpressionThatDoesNotCompileIsInvalidRegex) {
  // Covers both malformed syntax and expressions the engine itself refuses to compile; all of them
  // must surface as the same error.
  for (const char* query : {"(unclosed", "foo(?=bar)", "(?<=a)b", "(a)\\1", "a{2,1}", "[z-a]", "x{100000}",
                            "((((((((((a{1000}){1000}){1000}))))))))", "\\p{NoSuchScript}", "(?<n>a)(?<n>b)"}) {
    auto result = search_regex("name", "text", query, false);
    ASSERT_FALSE(result.ok()) << query;
    EXPECT_EQ(result.error(), "invalid_regex") << query;
  }
}

// Look-around, references to groups and the like compile in the engine but are refused,
// however they are written.
TEST(SearchRegex, RefusesConstructsBeyondTheAcceptedSyntax) {
  // Each construct is refused however it is spelled, including long verb names. It is also refused
  // after an extended-mode comment ends at a line feed, or after an escaped space.
  for (const char* query : {"a(?!b)", "(?<!a)b", "(*pla:a)b", "(*positive_lookahead:a)", "(?(?=a)a|b)", "(a)(?(1)a|b)",
                            "(a)\\g1", "(a)\\g{-1}", "(?<n>a)\\k<n>", "(?P<n>a)(?P=n)", "(a)(?1)", "(a)(?-1)",
                            "(?+1)(a)", "(?R)?", "(?<n>a)(?&n)", "(?P<n>a)(?P>n)", "(a)\\g<1>", "a\\Kb", "\\Ga",
                            "a(*COMMIT)b", "(*LIMIT_MATCH=1)a", "(*CR)a", "a(?C1)b", "(?x) a # comment \n (?=b)",
                            "(?x)\\ (?=b)", "\\Ca"}) {
    auto result = search_regex("name", "text", query, false);
    ASSERT_FALSE(result.ok()) << query;
    EXPECT_EQ(result.error(), "invalid_regex") << query;
  }
}

// An expression that backtracks exponentially stops at the limit of its attempt with an
// error of its own, in the name as in a line; the search does not hang.
TEST(SearchRegex, RunawayBacktrackingEndsWithRegexTooComplex) {
  // Sixty-four "a"s followed by "b" make "(a+)+$" try every split of the run before failing at the
  // "b", far beyond the default step limit.
  const std::string runaway = std::string(64, 'a') + "b";
  for (bool whole_text_pass : {true, false}) {
    // In the whole-text pass the exhausted attempt falls back to line-by-line search. The runaway
    // line fails on its own too, so both modes end in the error rather than in a partial result.
    auto in_text = search_regex("n", "a\n" + runaway + "\naa", "(a+)+$", false, {whole_text_pass, {}});
    ASSERT_FALSE(in_text.ok()) << whole_text_pass;
    EXPECT_EQ(in_text.error(), "regex_too_complex");
  }
  // The name is bounded the same way, even when the text is not searched at all.
  auto in_name = search_regex(runaway, "", "(a+)+$", true);
  ASSERT_FALSE(in_name.ok());
  EXPECT_EQ(in_name.error(), "regex_too_complex");
  // The same expression on lines it can decide quickly is fine.
  auto fine = search_regex("n", "aaa\naab", "(a+)+$", false);
  // "aaa" matches as a whole, and on "aab" the failure needs only a few backtracking steps, so
  // neither line reaches the limit.
  ASSERT_TRUE(fine.ok()) << fine.error();
  EXPECT_EQ(brief(fine.value()), std::vector<std::string>{"1:0-3"});
}

// An attempt that runs out of its limits in the one pass over the whole text, where it
// could scan across line breaks, does not fail a search that each line on its own passes.
TEST(SearchRegex, TheOnePassFallsBackToLinesWhenAnAttemptRunsOut) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "a a\n";
  text += "a1";
  MatchLimits tight;
  // With only 100 steps, an attempt that scans across all 200 lines runs out, while one confined
  // to a single line does not.
  tight.steps = 100;
  // "\\s" crosses line breaks: in one pass the first attempt runs through every line
  // to the digit at the end; on its own each line takes a few steps.
  const char* query = "(?:a|\\s)*?\\d";
  auto per_line = search_regex("", text, query, false, {false, tight});
  ASSERT_TRUE(per_line.ok()) << per_line.error();
  EXPECT_EQ(brief(per_line.value()), std::vector<std::string>{"201:0-2"});
  // Here the first whole-text attempt runs out, so the search restarts line by line from the
  // current line. It must still succeed and give 201:0-2.
  auto one_pass = search_regex("", text, query, false, {true, tight});
  ASSERT_TRUE(one_pass.ok()) << one_pass.error();
  EXPECT_EQ(brief(one_pass.value()), brief(per_line.value()));
}

TEST(SearchRegex, AnswersRecordsThroughTheDispatcher) {
  FsCommands fs;
  auto result = fs.run("search_regex", {{"name", "Notes.MD"}, {"text", "a\nsome md"}, {"query", "md"}, {"filenameOnly", false}});
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value().dump(),
            R"([{"line":1,"lineText":"Notes.MD","matchStart":6,"matchEnd":8},)"
            R"({"line":2,"lineText":"some md","matchStart":5,"matchEnd":7}])");
  // A compile failure reaches the caller as the same error string that `search_regex` returns.
  EXPECT_EQ(fs.run("search_regex", {{"name", ""}, {"text", ""}, {"query", "("}, {"filenameOnly", true}}).error(),
            "invalid_regex");
  // A search with no match answers an empty JSON array, not an error.
  EXPECT_EQ(fs.run("search_regex", {{"name", "x"}, {"text", "y"}, {"query", "z"}, {"filenameOnly", false}}).value(),
            Json::array());
  // The runaway name from the earlier test also fails through the dispatcher, with the same error.
  EXPECT_EQ(fs.run("search_regex", {{"name", std::string(64, 'a') + "b"}, {"text", ""}, {"query", "(a+)+$"},
                                    {"filenameOnly", true}}).error(),
            "regex_too_complex");
}

}  // namespace
}  // namespace marlune
