/*
 * Tests search_workspace against files in a temporary folder. It covers a table of query modes,
 * failures that stop the search or skip a file, hit order under several threads, cancellation, and
 * agreement between the literal shortcut and a whole-text search. Collected turns each delivered
 * hit into a compact string so that expected lists stay readable.
 */
#include "search/workspace_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_support.h"

namespace marlune {
namespace {

using testing::TempDir;
using testing::write_bytes;

// Hits written as "name:line:start-end", compact enough for tables.
struct Collected {
  std::vector<std::string> hits;
  std::vector<std::string> texts;
  // The sink captures `this`, so the Collected must outlive every search that uses it.
  FileHitsSink sink() {
    return [this](const std::string& path, std::vector<RegexSearchMatch>& found) {
      // Keeps the part after the last "/"; a path without one stays whole, since npos plus one
      // wraps to zero.
      std::string name = path.substr(path.rfind('/') + 1);
      for (const auto& m : found) {
        hits.push_back(name + ":" + std::to_string(m.line) + ":" + std::to_string(m.match_start) + "-" +
                       std::to_string(m.match_end));
        // Line texts are kept apart from the hits, so a test can check the line a hit came from.
        texts.push_back(m.line_text);
      }
    };
  }
};

struct SearchCase {
  const char* what;
  std::string query;
  bool regex;
  bool filename_only;
  std::vector<std::string> expected;
};

class WorkspaceSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(WorkspaceSearch, FindsWhatTheModeSays) {
  const auto& c = GetParam();
  TempDir dir;
  write_bytes(dir.file("notes.md"), "Some NOTES here\naaaa a.c abc");
  write_bytes(dir.file("other.md"), "no notes\n");
  std::atomic<bool> cancelled{false};
  Collected got;
  // The option braces follow the struct's field order: filename_only, then use_regex, then two
  // threads.
  auto result = search_workspace({dir.file("notes.md"), dir.file("other.md")}, c.query,
                                 {c.filename_only, c.regex, 2}, cancelled, got.sink());
  ASSERT_TRUE(result.ok()) << c.what << ": " << result.error();
  // The answer counts both files, whether or not they had hits.
  EXPECT_EQ(result.value(), 2u);
  EXPECT_EQ(got.hits, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WorkspaceSearch,
    ::testing::Values(
        SearchCase{"plain text ignores case; the name hit comes first", "notes", false, false,
                   {"notes.md:1:0-5", "notes.md:1:5-10", "other.md:1:3-8"}},
        SearchCase{"plain occurrences do not overlap", "aa", false, false, {"notes.md:2:0-2", "notes.md:2:2-4"}},
        SearchCase{"plain text has no special characters", "a.c", false, false, {"notes.md:2:5-8"}},
        SearchCase{"a regular expression", "a.c", true, false, {"notes.md:2:5-8", "notes.md:2:9-12"}},
        SearchCase{"plain brackets and backslashes", "(*\\E[", false, false, {}},
        SearchCase{"an inline flag makes an expression case-sensitive", "(?-i)NOTES", true, false, {"notes.md:1:5-10"}},
        SearchCase{"file names only, plain", "OTHER", false, true, {"other.md:1:0-5"}},
        SearchCase{"file names only, expression", "^n.*\\.md$", true, true, {"notes.md:1:0-8"}},
        SearchCase{"nothing found", "zzz", false, false, {}}));

TEST(WorkspaceSearchFailures, AnExpressionThatDoesNotCompileFailsBeforeAnyFile) {
  TempDir dir;
  write_bytes(dir.file("a.md"), "a(");
  std::atomic<bool> cancelled{false};
  Collected got;
  // An unbalanced group and a look-ahead both answer invalid_regex, and no hit is collected, so no
  // file was searched.
  for (const char* query : {"a(", "x(?=y)"}) {
    auto result = search_workspace({dir.file("a.md")}, query, {false, true, 2}, cancelled, got.sink());
    ASSERT_FALSE(result.ok()) << query;
    EXPECT_EQ(result.error(), "invalid_regex");
  }
  EXPECT_TRUE(got.hits.empty());
  // As plain text the same query is a search like any other.
  ASSERT_TRUE(search_workspace({dir.file("a.md")}, "a(", {false, false, 2}, cancelled, got.sink()).ok());
  // As plain text "a(" is escaped and matches the file's two characters, at 0-2.
  EXPECT_EQ(got.hits, std::vector<std::string>{"a.md:1:0-2"});
}

TEST(WorkspaceSearchFailures, FilesThatCannotBeReadAreSkipped) {
  TempDir dir;
  write_bytes(dir.file("a.md"), "hit");
  // A dangling link, a FIFO and a missing path each fail to read and are skipped, yet the answer
  // still counts all five files.
  ASSERT_EQ(::symlink(dir.file("gone").c_str(), dir.file("dangling.md").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.file("pipe.md").c_str(), 0600), 0);
  write_bytes(dir.file("z.md"), "hit");
  std::atomic<bool> cancelled{false};
  Collected got;
  auto result = search_workspace({dir.file("a.md"), dir.file("dangling.md"), dir.file("pipe.md"), dir.file("missing.md"),
                                  dir.file("z.md")},
                                 "hit", {false, false, 2}, cancelled, got.sink());
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), 5u);
  EXPECT_EQ(got.hits, (std::vector<std::string>{"a.md:1:0-3", "z.md:1:0-3"}));
}

TEST(WorkspaceSearchOrder, HitsComeInTheFilesOrderWhateverThreadFinishesFirst) {
  TempDir dir;
  std::vector<std::string> files;
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    // Large and small files alternate, so later files often finish first.
    std::string name = "f" + std::to_string(i) + ".md";
    std::string text = (i % 2 ? std::string(200000, 'x') : "") + "\nneedle " + std::to_string(i);
    write_bytes(dir.file(name), text);
    files.push_back(dir.file(name));
    expected.push_back(name + ":2:0-6");
  }
  std::atomic<bool> cancelled{false};
  Collected got;
  auto result = search_workspace(files, "needle", {false, false, 4}, cancelled, got.sink());
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(got.hits, expected);
  // Hit 7 belongs to f7.md, whose second line is "needle 7".
  EXPECT_EQ(got.texts[7], "needle 7");
}

TEST(WorkspaceSearchOrder, ACancelledSearchStopsAndFails) {
  TempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 200; ++i) {
    files.push_back(dir.file("f" + std::to_string(i) + ".md"));
    write_bytes(files.back(), "needle");
  }
  std::atomic<bool> cancelled{false};
  int calls = 0;
  auto result = search_workspace(files, "needle", {false, false, 2}, cancelled,
                                 [&](const std::string&, std::vector<RegexSearchMatch>&) {
                                   ++calls;
                                   // Setting the flag inside the first delivery must stop the
                                   // rest, so the sink runs once and the answer is
                                   // search_cancelled.
                                   cancelled = true;  // a newer query arrives
                                 });
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "search_cancelled");
  EXPECT_EQ(calls, 1);

  // A flag that is already set fails the search before any delivery, so `calls` stays at one.
  std::atomic<bool> already{true};
  auto before = search_workspace(files, "needle", {false, false, 2}, already, [&](auto&, auto&) { ++calls; });
  ASSERT_FALSE(before.ok());
  EXPECT_EQ(before.error(), "search_cancelled");
  EXPECT_EQ(calls, 1);
}

TEST(WorkspaceSearchPrefilter, FindsWhatTheEngineFindsInTheWholeText) {
  // Lines with and without the leading literal, in several cases, with line ends of both kinds.
  std::string text;
  const char* pieces[] = {"Marlune here", "marline", "MARLUNE\r", "marl", "nothing", "", "x marlunes marlune",
                          "mar lune", "émarlune", "marlune😀 marline"};
  // `(i * 7) % 10` steps through all ten pieces in a mixed order, 30 times each.
  for (int i = 0; i < 300; ++i) text += std::string(pieces[(i * 7) % 10]) + "\n";
  TempDir dir;
  write_bytes(dir.file("marlune.md"), text);
  std::atomic<bool> cancelled{false};
  // Each query also runs as plain text, and both runs are compared hit by hit, with line numbers
  // and line texts included, against one search of the whole text.
  for (const char* query : {"marl(une|ine)\\w*", "marlune", "marl", "marlune$", "marl[iu]ne s?", "ma"}) {
    for (bool regex : {true, false}) {
      std::vector<std::string> got;
      auto result = search_workspace({dir.file("marlune.md")}, query, {false, regex, 1}, cancelled,
                                     [&](const std::string&, std::vector<RegexSearchMatch>& hits) {
                                       for (const auto& m : hits)
                                         got.push_back(std::to_string(m.line) + ":" + std::to_string(m.match_start) + "-" +
                                                       std::to_string(m.match_end) + ":" + m.line_text);
                                     });
      ASSERT_TRUE(result.ok()) << query;
      // Uses the same pattern the search uses: the query itself as an expression, or
      // literal_pattern of it as plain text.
      auto whole = search_regex("marlune.md", text, regex ? std::string(query) : literal_pattern(query), false);
      ASSERT_TRUE(whole.ok());
      std::vector<std::string> expected;
      for (const auto& m : whole.value())
        expected.push_back(std::to_string(m.line) + ":" + std::to_string(m.match_start) + "-" + std::to_string(m.match_end) +
                           ":" + m.line_text);
      // Every expression must find something, so agreement cannot come from two empty lists.
      if (regex) EXPECT_FALSE(expected.empty()) << query;
      EXPECT_EQ(got, expected) << query << (regex ? " (regex)" : " (plain)");
    }
  }
}

TEST(LiteralPattern, EscapesEverySymbolAndKeepsLettersAndOtherScripts) {
  EXPECT_EQ(literal_pattern("a.b"), "a\\.b");
  // Every ASCII byte that is not a letter or digit gains a backslash, the space and the backslash
  // included.
  EXPECT_EQ(literal_pattern("(x) \\E"), "\\(x\\)\\ \\\\E");
  // Bytes at or above 0x80 pass unchanged, so UTF-8 text stays intact.
  EXPECT_EQ(literal_pattern("中文9"), "中文9");
}

}  // namespace
}  // namespace marlune
