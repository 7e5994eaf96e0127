/*
 * Checks the candidate order on real temporary folders, and checks the name rule against a table
 * of names.
 */
#include "search/markdown_candidates.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "test_support.h"

namespace marlune {
namespace {

using testing::TempDir;
using testing::write_bytes;

// Creates the parent folders first, so nested names such as "sub/deep/d.md" can be written.
void touch(const TempDir& dir, const std::string& relative) {
  auto path = dir.path() / relative;
  std::filesystem::create_directories(path.parent_path());
  write_bytes(path.string(), "x");
}

TEST(MarkdownCandidates, WalksEachFolderBreadthFirstThenTakesTheRecentFiles) {
  TempDir one, two;
  for (const char* f : {"b.md", "A.MD", "notes.txt", "sub/c.markdown", "sub/deep/d.md", ".hidden/e.md",
                        "aaa/f.md", "aaa/.g.md"})
    touch(one, f);
  touch(two, "g.Markdown");
  std::string p = one.path().string(), q = two.path().string();
  // An unlistable folder sits between the two roots. The recent list repeats a walked path and
  // repeats "/x/recent.md", so skipped folders and duplicates are both exercised.
  auto list = markdown_candidates({p, "/no/such/folder", q}, {p + "/b.md", "/x/recent.md", "/x/r.txt", "/x/recent.md"});
  std::vector<std::string> expected = {
      p + "/A.MD", p + "/b.md",                 // the folder's own files, in listing order
      p + "/aaa/.g.md", p + "/aaa/f.md",        // hidden files count, hidden folders do not
      p + "/sub/c.markdown", p + "/sub/deep/d.md",  // the next level after the whole first
      q + "/g.Markdown",                        // the next workspace folder
      "/x/recent.md",                           // recent files not already listed
  };
  EXPECT_EQ(list, expected);
}

TEST(MarkdownCandidates, RecognisesMarkdownNamesInAnyCase) {
  struct Case {
    const char* name;
    bool markdown;
  };
  // ".md" alone counts as Markdown, because only the suffix is compared.
  for (auto [name, markdown] : {Case{"a.md", true}, Case{"a.MD", true}, Case{"a.MarkDown", true}, Case{".md", true},
                                Case{"a.txt", false}, Case{"a.mdx", false}, Case{"amd", false}, Case{"a.markdown~", false}})
    EXPECT_EQ(is_markdown_name(name), markdown) << name;
}

}  // namespace
}  // namespace marlune
