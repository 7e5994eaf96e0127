/*
 * Tests the file commands through FsCommands and list_dir, with each test building its tree in a
 * fresh TempDir. The listing tests pin down sort order, replacement of invalid name bytes, how
 * links are reported and the system error texts. Parameterized tables run create_file, create_dir
 * and rename_path over names that must pass or fail, and they check that a failure leaves existing
 * entries and content untouched. The removal test checks that links are deleted and never
 * followed.
 */
#include "fs/file_operations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "fs/dir_listing.h"
#include "fs/fs_test_support.h"
#include "test_support.h"

namespace marlune {
namespace {

namespace stdfs = std::filesystem;
using testing::FsCommands;
using testing::names_in;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// Collects only the name field of each listed entry, in the order given.
std::vector<std::string> listed_names(const Json& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e["name"].get<std::string>());
  return out;
}

TEST(ListDir, PutsFoldersFirstThenNamesWithoutRegardToCase) {
  TempDir dir;
  FsCommands fs;
  for (const char* name : {"b.md", "A.md", "a.md", ".hidden", ".notes.md.marlune-1-1.tmp", "Émile.md", "zeta.md"})
    write_bytes(dir.file(name), "");
  stdfs::create_directories(dir.file("docs"));
  stdfs::create_directories(dir.file("Assets"));
  stdfs::create_directory_symlink(dir.file("docs"), dir.file("link-to-docs"));

  auto result = fs.run("list_dir", {{"path", dir.path().string()}});
  ASSERT_TRUE(result.ok()) << result.error();
  auto names = listed_names(result.value());
  // Seven files plus two folders plus the link make ten, so hidden and temporary names are listed
  // rather than filtered out.
  ASSERT_EQ(names.size(), 10u);
  // Folders come first and compare without case, so Assets precedes docs.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 2), (std::vector<std::string>{"Assets", "docs"}));
  // "A.md" and "a.md" lower-case alike and keep the system's order between them.
  std::vector<std::string> rest(names.begin() + 2, names.end());
  // Because A.md and a.md lower-case alike, only their adjacency is checked; dropping the earlier
  // of the two lets the rest be compared with a fixed list.
  auto upper = std::find(rest.begin(), rest.end(), "A.md") - rest.begin();
  auto lower = std::find(rest.begin(), rest.end(), "a.md") - rest.begin();
  EXPECT_EQ(std::abs(upper - lower), 1);
  rest.erase(rest.begin() + std::min(upper, lower));
  // .hidden and the temp name lead because '.' sorts before letters, and link-to-docs sits among
  // the files because it is not a folder.
  EXPECT_EQ(rest, (std::vector<std::string>{".hidden", ".notes.md.marlune-1-1.tmp", "a.md", "b.md", "link-to-docs",
                                            "zeta.md", "Émile.md"}))
      << "code-point order after lower-casing puts é after z";

  const Json& first = result.value()[0];
  // Comparing dumps checks the order of the fields, not just their values.
  EXPECT_EQ(first.dump(), Json({{"name", "Assets"}, {"path", dir.file("Assets")}, {"is_dir", true}}).dump())
      << "fields in record order";
  for (const auto& e : result.value())
    if (e["name"] == "link-to-docs") {
      EXPECT_FALSE(e["is_dir"].get<bool>()) << "a link to a folder is not a folder";
    }
}

TEST(ListDir, ReplacesInvalidBytesInNamesAndPaths) {
  TempDir dir;
  write_bytes(dir.file("bad\xFFname.md"), "");
  // Called directly with a trailing slash, to show that the joined path still gets a single
  // separator.
  auto entries = list_dir(dir.path().string() + "/");
  ASSERT_TRUE(entries.ok());
  ASSERT_EQ(entries->size(), 1u);
  // The invalid byte 0xFF becomes U+FFFD in both the name and the path.
  EXPECT_EQ(entries.value()[0].name, "bad\uFFFDname.md");
  EXPECT_EQ(entries.value()[0].path, dir.file("bad\uFFFDname.md")) << "joined with one separator";
}

TEST(ListDir, AnswersTheSystemTextForWhatIsNoListableFolder) {
  TempDir dir;
  FsCommands fs;
  write_bytes(dir.file("file"), "");
  EXPECT_EQ(fs.run("list_dir", {{"path", dir.file("missing")}}).error(), "No such file or directory (os error 2)");
  EXPECT_EQ(fs.run("list_dir", {{"path", dir.file("file")}}).error(), "Not a directory (os error 20)");
}

TEST(ListDirs, AnswersEachFolderInOrderAsListDirDoesAndNullForOneThatCannotBeListed) {
  TempDir dir;
  FsCommands fs;
  stdfs::create_directories(dir.file("a/inner"));
  stdfs::create_directories(dir.file("b"));
  write_bytes(dir.file("a/z.md"), "");
  write_bytes(dir.file("b/one.md"), "");
  write_bytes(dir.file("file"), "");
  // Failing paths sit between listable ones, so the nulls prove that the answers keep their
  // positions.
  const std::vector<std::string> paths = {dir.file("b"), dir.file("missing"), dir.file("a"), dir.file("file")};

  auto result = fs.run("list_dirs", {{"paths", paths}});
  ASSERT_TRUE(result.ok()) << result.error();
  ASSERT_EQ(result.value().size(), 4u);
  EXPECT_EQ(result.value()[0].dump(), fs.run("list_dir", {{"path", dir.file("b")}}).value().dump());
  EXPECT_TRUE(result.value()[1].is_null());
  EXPECT_EQ(listed_names(result.value()[2]), (std::vector<std::string>{"inner", "z.md"}));
  EXPECT_TRUE(result.value()[3].is_null());
  EXPECT_EQ(fs.table.find("list_dirs")->mode, RunMode::Task) << "listing many folders stays off the main loop";
}

TEST(UnicodeLower, LowerCasesFullyAndIgnoresTheLocale) {
  // Full lowering: the last Σ of the word becomes final ς, and İ becomes i followed by a combining
  // dot.
  EXPECT_EQ(unicode_lower("ÀÉÎ ΣΑΣ İ"), "àéî σας i̇");
  EXPECT_EQ(unicode_lower("ABC"), "abc");
}

TEST(IsDirectory, FollowsLinksAndNeverFails) {
  TempDir dir;
  FsCommands fs;
  stdfs::create_directories(dir.file("folder"));
  write_bytes(dir.file("file"), "");
  stdfs::create_directory_symlink(dir.file("folder"), dir.file("link"));
  for (auto [path, expected] : std::vector<std::pair<std::string, bool>>{
           {dir.file("folder"), true}, {dir.file("link"), true}, {dir.file("file"), false},
           {dir.file("missing"), false}, {dir.file("file/below"), false}, {"", false}}) {
    auto result = fs.run("is_directory", {{"path", path}});
    ASSERT_TRUE(result.ok()) << path;
    EXPECT_EQ(result.value(), expected) << path;
  }
}

// One row of the create table: the command, the name under the temp folder, what to place there
// first, and the expected error.
struct CreateCase {
  const char* command;
  const char* name;
  const char* prepare;  // "file", "folder" or "" at the new path
  const char* error;    // "" for success
};

class CreateEntry : public ::testing::TestWithParam<CreateCase> {};

TEST_P(CreateEntry, ChecksNameParentAndWhatIsThere) {
  TempDir dir;
  FsCommands fs;
  const auto& c = GetParam();
  std::string path = dir.file(c.name);
  if (std::string(c.prepare) == "file") write_bytes(path, "old");
  if (std::string(c.prepare) == "folder") stdfs::create_directories(path);
  Json args{{"parentDir", dir.path().string()}, {"name", c.name}};
  bool is_file = std::string(c.command) == "create_file";
  if (is_file) args["content"] = "héllo";
  auto result = fs.run(c.command, args);
  if (*c.error) {
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error(), c.error) << c.name;
    // A refused creation must leave the prepared file's content as it was.
    if (std::string(c.prepare) == "file") {
      EXPECT_EQ(read_bytes(path), "old");
    }
    return;
  }
  ASSERT_TRUE(result.ok()) << c.name << ": " << result.error();
  EXPECT_TRUE(result.value().is_null());
  if (is_file) EXPECT_EQ(read_bytes(path), "héllo");
  else EXPECT_TRUE(stdfs::is_directory(path));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreateEntry,
    ::testing::Values(CreateCase{"create_file", "new.md", "", ""}, CreateCase{"create_file", "com0.md", "", ""},
                      CreateCase{"create_file", "con.txt", "", "invalid_file_name"},
                      CreateCase{"create_file", "Aux", "", "invalid_file_name"},
                      CreateCase{"create_file", "ends.", "", "invalid_file_name"},
                      CreateCase{"create_file", " starts", "", "invalid_file_name"},
                      CreateCase{"create_file", "a:b.md", "", "invalid_file_name"},
                      CreateCase{"create_file", "taken.md", "file", "file_exists"},
                      CreateCase{"create_file", "taken", "folder", "file_exists"},
                      CreateCase{"create_dir", "new folder", "", ""},
                      CreateCase{"create_dir", "taken.md", "file", "directory_exists"},
                      CreateCase{"create_dir", "taken", "folder", "directory_exists"},
                      CreateCase{"create_dir", "a|b", "", "invalid_file_name"}));

TEST(CreateEntry, NeedsAnExistingParentFolder) {
  TempDir dir;
  FsCommands fs;
  write_bytes(dir.file("file"), "");
  for (const char* command : {"create_dir", "create_file"}) {
    // Both a missing parent and a parent that is a file answer parent_directory_missing, and
    // neither creates the parent.
    for (const std::string& parent : {dir.file("missing"), dir.file("file")}) {
      Json args{{"parentDir", parent}, {"name", "x"}, {"content", ""}};
      EXPECT_EQ(fs.run(command, args).error(), "parent_directory_missing") << command << " in " << parent;
    }
  }
  EXPECT_FALSE(stdfs::exists(dir.file("missing")));
}

TEST(CreateEntry, ADanglingLinkCountsAsTaken) {
  TempDir dir;
  FsCommands fs;
  stdfs::create_symlink(dir.file("nowhere"), dir.file("dangling"));
  // The dangling link is taken as an existing entry, so creation stops before any open.
  EXPECT_EQ(fs.run("create_file", {{"parentDir", dir.path().string()}, {"name", "dangling"}, {"content", "x"}}).error(),
            "file_exists");
  EXPECT_FALSE(stdfs::exists(dir.file("nowhere"))) << "nothing was written through the link";
}

struct RenameCase {
  const char* old_name;
  const char* new_name;
  const char* error;  // "" for success
};

class RenamePath : public ::testing::TestWithParam<RenameCase> {};

TEST_P(RenamePath, RenamesWithinTheFolderAndNeverReplaces) {
  TempDir dir;
  FsCommands fs;
  const auto& c = GetParam();
  write_bytes(dir.file("a.md"), "a");
  write_bytes(dir.file("b.md"), "b");
  stdfs::create_directories(dir.file("folder/inner"));
  // The listing is taken before the rename so that a refused rename can be shown to change
  // nothing.
  auto before = names_in(dir.path().string());
  auto result = fs.run("rename_path", {{"oldPath", dir.file(c.old_name)}, {"newName", c.new_name}});
  if (*c.error) {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.error);
    EXPECT_EQ(names_in(dir.path().string()), before) << "nothing renamed";
    EXPECT_EQ(read_bytes(dir.file("b.md")), "b");
    return;
  }
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_FALSE(stdfs::exists(dir.file(c.old_name)));
  EXPECT_TRUE(stdfs::exists(dir.file(c.new_name)));
}

INSTANTIATE_TEST_SUITE_P(Table, RenamePath,
                         ::testing::Values(RenameCase{"a.md", "c.md", ""}, RenameCase{"folder", "renamed", ""},
                                           RenameCase{"a.md", "A.md", ""}, RenameCase{"a.md", "b.md", "file_exists"},
                                           RenameCase{"a.md", "a.md", "file_exists"},
                                           RenameCase{"a.md", "nul.md", "invalid_file_name"},
                                           RenameCase{"a.md", "x/y", "invalid_file_name"},
                                           RenameCase{"missing.md", "c.md", "No such file or directory (os error 2)"}));

TEST(RenamePath, NeedsAParentByText) {
  FsCommands fs;
  // "/" has no parent by text, while a path under a missing folder fails the same way through
  // entry_path.
  EXPECT_EQ(fs.run("rename_path", {{"oldPath", "/"}, {"newName", "x"}}).error(), "parent_directory_missing");
  TempDir dir;
  EXPECT_EQ(fs.run("rename_path", {{"oldPath", dir.file("gone/a.md")}, {"newName", "b.md"}}).error(),
            "parent_directory_missing");
}

TEST(RemovePath, DeletesFilesFoldersAndLinksButNotWhatLinksPointTo) {
  TempDir dir;
  FsCommands fs;
  stdfs::create_directories(dir.file("tree/a/b"));
  write_bytes(dir.file("tree/a/b/deep.md"), "x");
  write_bytes(dir.file("tree/.hidden"), "x");
  stdfs::create_directories(dir.file("kept"));
  write_bytes(dir.file("kept/file.md"), "kept");
  // A link inside the tree points at kept; removing the tree must unlink that link and leave
  // kept/file.md alone.
  stdfs::create_directory_symlink(dir.file("kept"), dir.file("tree/link-inside"));
  stdfs::create_directory_symlink(dir.file("kept"), dir.file("link"));
  write_bytes(dir.file("file.md"), "x");

  for (const char* name : {"tree", "link", "file.md"}) {
    auto result = fs.run("remove_path", {{"path", dir.file(name)}});
    ASSERT_TRUE(result.ok()) << name << ": " << result.error();
    EXPECT_TRUE(result.value().is_null());
  }
  // Only kept remains, and its file still holds its content, so neither link was followed.
  EXPECT_EQ(names_in(dir.path().string()), std::vector<std::string>{"kept"});
  EXPECT_EQ(read_bytes(dir.file("kept/file.md")), "kept");
  EXPECT_EQ(fs.run("remove_path", {{"path", dir.file("missing")}}).error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace marlune
