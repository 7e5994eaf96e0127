/*
 * Tests the conversions between paths and URIs. A table of uri-lists covers line endings, escapes,
 * comments, hosts, other schemes, malformed lines and a trailing NUL. uri_for_target is tried on
 * URLs and on absolute and relative paths, and containing_folders on repeats and edge paths.
 */
#include <gtest/gtest.h>
#include <glib.h>
#include <unistd.h>

#include "platform/file_uris.h"

namespace marlune {
namespace {

struct UriListCase {
  const char* name;
  std::string uri_list;
  std::vector<std::string> paths;
};

class UriList : public ::testing::TestWithParam<UriListCase> {};

TEST_P(UriList, KeepsOnlyLocalFilesAsPaths) { EXPECT_EQ(local_paths_from_uri_list(GetParam().uri_list), GetParam().paths); }

INSTANTIATE_TEST_SUITE_P(
    Cases, UriList,
    ::testing::Values(
        UriListCase{"crlf", "file:///home/u/a.md\r\nfile:///home/u/b.md\r\n", {"/home/u/a.md", "/home/u/b.md"}},
        UriListCase{"lf_without_final_newline", "file:///a.md\nfile:///b.md", {"/a.md", "/b.md"}},
        UriListCase{"percent_escapes", "file:///home/u/My%20Notes/%E6%96%B0.md\r\n", {"/home/u/My Notes/新.md"}},
        UriListCase{"comments_and_blank_lines", "# dragged from a file manager\r\n\r\nfile:///x.md\r\n", {"/x.md"}},
        UriListCase{"localhost", "file://localhost/etc/hosts\r\n", {"/etc/hosts"}},
        UriListCase{"other_host", "file://elsewhere.example/etc/hosts\r\n", {}},
        UriListCase{"web_links", "https://example.com/a.md\r\nmailto:a@b.c\r\n", {}},
        UriListCase{"malformed", "file://%zz\r\nnot a uri\r\nfile:///ok.md\r\n", {"/ok.md"}},
        UriListCase{"trailing_nul", std::string("file:///a.md\r\n\0", 15), {"/a.md"}},
        UriListCase{"empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UriForTarget, UrlsPassPathsBecomeFileUris) {
  EXPECT_EQ(uri_for_target("https://example.com/a?b=c#d").value(), "https://example.com/a?b=c#d");
  EXPECT_EQ(uri_for_target("mailto:someone@example.com").value(), "mailto:someone@example.com");
  // The space and the '#' are percent-escaped, so the '#' stays part of the file name instead of
  // starting a fragment.
  EXPECT_EQ(uri_for_target("/home/u/My Notes/a#1.md").value(), "file:///home/u/My%20Notes/a%231.md");
  EXPECT_EQ(uri_for_target("/tmp/../tmp/x.md").value(), "file:///tmp/x.md");
  EXPECT_FALSE(uri_for_target("").ok());
}

TEST(UriForTarget, RelativePathsStartAtTheWorkingFolder) {
  // The expected URI is built from the folder the test runs in, so it holds wherever that is.
  g_autofree char* cwd = g_get_current_dir();
  g_autofree char* expected = g_filename_to_uri((std::string(cwd) + "/docs/a.md").c_str(), nullptr, nullptr);
  EXPECT_EQ(uri_for_target("docs/a.md").value(), expected);
}

TEST(ContainingFolders, EachFolderOnceInOrder) {
  // The entry "/w/b" yields its parent "/w", the repeat of "/w/b" is dropped and the empty path is
  // skipped.
  EXPECT_EQ(containing_folders({"/w/b/one.md", "/w/a/two.md", "/w/b/three.md", "/w/b", ""}),
            (std::vector<std::string>{"/w/b", "/w/a", "/w"}));
  // The root is its own parent.
  EXPECT_EQ(containing_folders({"/"}), (std::vector<std::string>{"/"}));
}

}  // namespace
}  // namespace marlune
