/*
 * Checks the filter table entry by entry, lookup by exact name, and the glob builder, the last by
 * running its output through fnmatch against file names.
 */
#include <gtest/gtest.h>
#include <fnmatch.h>

#include "platform/file_filters.h"

namespace marlune {
namespace {

TEST(DialogFilters, TheTableOfFilters) {
  // Copied into pairs so EXPECT_EQ can compare against a literal table and print both sides, since
  // FileFilter has no operator==.
  std::vector<std::pair<std::string, std::vector<std::string>>> table;
  for (const auto& f : dialog_filters()) table.emplace_back(f.name, f.extensions);
  EXPECT_EQ(table, (std::vector<std::pair<std::string, std::vector<std::string>>>{
                       {"Markdown", {"md", "markdown", "txt"}},
                       {"HTML", {"html"}},
                       {"PDF", {"pdf"}},
                       {"Image", {"png", "jpg", "jpeg", "gif", "webp", "svg"}},
                       {"CSS", {"css"}},
                   }));
}

TEST(DialogFilters, FoundByExactNameOnly) {
  ASSERT_NE(find_dialog_filter("Image"), nullptr);
  // Six: png, jpg, jpeg, gif, webp and svg.
  EXPECT_EQ(find_dialog_filter("Image")->extensions.size(), 6u);
  // Lookup folds no case and knows no catch-all filter; an empty name matches nothing.
  EXPECT_EQ(find_dialog_filter("image"), nullptr);
  EXPECT_EQ(find_dialog_filter("All"), nullptr);
  EXPECT_EQ(find_dialog_filter(""), nullptr);
}

struct GlobCase {
  const char* extension;
  const char* file_name;
  bool matches;
};

class CaseInsensitiveGlob : public ::testing::TestWithParam<GlobCase> {};

// The file chooser matches its patterns with fnmatch semantics (brackets included).
TEST_P(CaseInsensitiveGlob, MatchesTheExtensionInAnyCase) {
  std::string glob = case_insensitive_glob(GetParam().extension);
  // fnmatch returns 0 on a match; with flags 0 a '*' also crosses dots, so "a.b.MarkDown" matches
  // through its last dot.
  EXPECT_EQ(fnmatch(glob.c_str(), GetParam().file_name, 0) == 0, GetParam().matches)
      << glob << " vs " << GetParam().file_name;
}

// "notes_md" fails because the dot is literal, a bare "md" because "*." needs a dot, and
// "photo.jpg" because the glob spells out every letter of "jpeg".
INSTANTIATE_TEST_SUITE_P(Names, CaseInsensitiveGlob,
                         ::testing::Values(GlobCase{"md", "notes.md", true}, GlobCase{"md", "NOTES.MD", true},
                                           GlobCase{"md", "notes.Md", true}, GlobCase{"md", "notes.mdx", false},
                                           GlobCase{"md", "notes_md", false}, GlobCase{"md", "md", false},
                                           GlobCase{"jpeg", "photo.JPEG", true}, GlobCase{"jpeg", "photo.jpg", false},
                                           GlobCase{"markdown", "a.b.MarkDown", true}));

// Pins the exact text, not only what it matches.
TEST(CaseInsensitiveGlob, Spelling) { EXPECT_EQ(case_insensitive_glob("md"), "*.[mM][dD]"); }

}  // namespace
}  // namespace marlune
