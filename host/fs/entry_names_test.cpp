/*
 * Table-driven tests for entry-name validity, numbered copy names, text-only path splitting and
 * comparison, the UTF-8 helpers and `entry_path`. Each parameterised test pairs an input with the
 * expected answer and prints the input on a mismatch.
 */
#include "fs/entry_names.h"

#include <gtest/gtest.h>

#include "fs/path_text.h"
#include "fs/utf8_text.h"
#include "test_support.h"

namespace marlune {
namespace {

// One row of the name table: the name and whether it must be accepted.
struct NameCase {
  const char* name;
  bool valid;
};

class EntryNameRules : public ::testing::TestWithParam<NameCase> {};

TEST_P(EntryNameRules, AcceptOnlyNamesValidOnEveryDesktopSystem) {
  EXPECT_EQ(is_valid_entry_name(GetParam().name), GetParam().valid) << "name: \"" << GetParam().name << "\"";
}

// The accepted rows show what the device-name rule leaves alone: a 0 or a two-digit number after
// COM or LPT, and names that only begin with a device name, like "console.md" or "nul-file".
INSTANTIATE_TEST_SUITE_P(
    Table, EntryNameRules,
    ::testing::Values(
        NameCase{"notes.md", true}, NameCase{"报告 2024.md", true}, NameCase{".hidden", true},
        NameCase{"a b", true}, NameCase{"com0.md", true}, NameCase{"LPT0", true},
        NameCase{"console.md", true}, NameCase{"COM10", true}, NameCase{"nul-file", true},
        NameCase{"con.", false},  // ends in a dot anyway
        // 1. empty; 2. surrounding white space (Unicode); 3. "." and ".."
        NameCase{"", false}, NameCase{" notes.md", false}, NameCase{"notes.md\t", false},
        NameCase{"\u3000notes", false}, NameCase{"notes\u00A0", false}, NameCase{".", false},
        NameCase{"..", false},
        // 4. last character a space or a dot
        NameCase{"notes.", false}, NameCase{"notes...", false},
        // 5. control and reserved characters, ":" included although Linux allows it
        NameCase{"a:b.md", false}, NameCase{"a/b", false}, NameCase{"a\\b", false},
        NameCase{"a*b", false}, NameCase{"a?b", false}, NameCase{"a\"b", false},
        NameCase{"a<b", false}, NameCase{"a>b", false}, NameCase{"a|b", false},
        NameCase{"a\x01z", false}, NameCase{"a\x7Fz", false}, NameCase{"a\u0085z", false},
        NameCase{"a\u009Fz", false}, NameCase{"a\u00A1z", true},
        // 7. reserved device names before the first dot, any case
        NameCase{"con.txt", false}, NameCase{"Aux", false}, NameCase{"PRN.tar.gz", false},
        NameCase{"nul", false}, NameCase{"COM1", false}, NameCase{"com9.md", false},
        NameCase{"lpt5", false}, NameCase{"LPT9.x", false},
        // not UTF-8 at all
        NameCase{"bad\xFFname", false}));

// The NUL is code point 0, a control character, so it fails the forbidden-character check; the
// explicit length keeps it inside the string.
TEST(EntryNameRules, RejectAnEmbeddedNul) {
  EXPECT_FALSE(is_valid_entry_name(std::string("a\0b", 3)));
}

struct NumberedCase {
  std::string source;
  unsigned n;
  std::string expected;
};

class NumberedNames : public ::testing::TestWithParam<NumberedCase> {};

TEST_P(NumberedNames, PutTheNumberBeforeTheLastExtension) {
  EXPECT_EQ(numbered_name(GetParam().source, GetParam().n), GetParam().expected);
}

// Rows trace `split_file_name`: "..x" splits at its last dot into stem "." and extension "x",
// giving ". (1).x"; "name." keeps its empty extension as "name (1).".
INSTANTIATE_TEST_SUITE_P(
    Table, NumberedNames,
    ::testing::Values(NumberedCase{"report.md", 2, "report (2).md"}, NumberedCase{"Makefile", 1, "Makefile (1)"},
                      NumberedCase{"archive.tar.gz", 3, "archive.tar (3).gz"},
                      NumberedCase{".bashrc", 1, ".bashrc (1)"}, NumberedCase{"name.", 1, "name (1)."},
                      NumberedCase{"..x", 1, ". (1).x"}, NumberedCase{"a.md", 9999, "a (9999).md"},
                      NumberedCase{"\xFF\xFE.md", 1, "file (1).md"},
                      NumberedCase{"notes.\xFF", 1, "notes (1)"}));

// Expected `path_file_name` and `path_parent` answers; nullopt where the path has no file name or
// no parent.
struct PathCase {
  const char* path;
  std::optional<std::string> file_name;
  std::optional<std::string> parent;
};

class PathText : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathText, TakesPathsApartByTheirTextAlone) {
  EXPECT_EQ(path_file_name(GetParam().path), GetParam().file_name) << GetParam().path;
  EXPECT_EQ(path_parent(GetParam().path), GetParam().parent) << GetParam().path;
}

// Trailing slashes and "." components are ignored for the file name, a path ending in ".." has
// none, and a single relative name has the empty parent.
INSTANTIATE_TEST_SUITE_P(
    Table, PathText,
    ::testing::Values(PathCase{"/home/u/notes.md", "notes.md", "/home/u"}, PathCase{"/a", "a", "/"},
                      PathCase{"a.md", "a.md", ""}, PathCase{"docs//a.md", "a.md", "docs"},
                      PathCase{"/a/b/", "b", "/a"}, PathCase{"/a/b/.", "b", "/a"},
                      PathCase{"/a/..", std::nullopt, "/a"}, PathCase{"/", std::nullopt, std::nullopt},
                      PathCase{"", std::nullopt, std::nullopt}, PathCase{".", std::nullopt, ""},
                      PathCase{"./x", "x", "."}));

// Repeated slashes, "." components and a trailing slash don't change a path, but a leading slash
// does; `path_join` adds a slash only when the folder lacks one.
TEST(PathText, ComparesPathsByComponents) {
  EXPECT_TRUE(same_path("/a//b/./c", "/a/b/c"));
  EXPECT_TRUE(same_path("/a/b/", "/a/b"));
  EXPECT_FALSE(same_path("/a/b", "a/b"));
  EXPECT_FALSE(same_path("/a/b/../c", "/a/c")) << "\"..\" is not resolved by text";
  EXPECT_EQ(path_join("/a", "b"), "/a/b");
  EXPECT_EQ(path_join("/a/", "b"), "/a/b");
  EXPECT_EQ(path_join("", "b"), "b");
}

TEST(Utf8Text, ReplacesEachInvalidSequenceAndCountsUtf16Units) {
  EXPECT_EQ(lossy_utf8("a\xFF" "b"), "a\uFFFD" "b");
  EXPECT_EQ(lossy_utf8("\xE2\x82"), "\uFFFD") << "a truncated sequence is one replacement";
  // Each of the three surrogate bytes becomes its own replacement, unlike the truncated sequence
  // above, which gives one.
  EXPECT_EQ(lossy_utf8("\xED\xA0\x80"), "\uFFFD\uFFFD\uFFFD") << "surrogates are invalid byte by byte";
  EXPECT_EQ(lossy_utf8("ok 中文"), "ok 中文");
  // "a" (1) + "中" (1) + the emoji outside the BMP (2) = 4 UTF-16 units.
  EXPECT_EQ(utf16_length("a中😀"), 4u);
}

TEST(EntryPath, ChecksTheNameBeforeTheParent) {
  testing::TempDir dir;
  std::string missing = dir.file("missing");
  // The missing parent shows the name is checked first: "con" fails as a device name before the
  // parent is looked at.
  EXPECT_EQ(entry_path(missing, "con").error(), "invalid_file_name");
  EXPECT_EQ(entry_path(missing, "ok.md").error(), "parent_directory_missing");
  testing::write_bytes(dir.file("file"), "x");
  EXPECT_EQ(entry_path(dir.file("file"), "ok.md").error(), "parent_directory_missing") << "a file is no folder";
  EXPECT_EQ(entry_path(dir.path().string(), "ok.md").value(), dir.file("ok.md"));
}

}  // namespace
}  // namespace marlune
