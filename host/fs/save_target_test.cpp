/*
 * Tests how resolve_save_target shapes a save made through write_file_safely. Saving through
 * symbolic links of several shapes writes the file they name and keeps every link. Dangling links,
 * link loops, pipes and devices are refused, as is a file the process may not write, while root
 * may write it. Hard-linked files are checked to be rewritten in place, so every name shows the
 * new text and the inode stays the same. Root-only tests skip elsewhere, and some saves run in a
 * child whose outcome comes back as a string.
 */
#include "fs/save_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "child_process.h"
#include "core/system_error.h"
#include "fs/fs_test_support.h"
#include "fs/safe_write.h"
#include "test_support.h"

namespace marlune {
namespace {

namespace stdfs = std::filesystem;
using testing::names_in;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

struct LinkCase {
  const char* what;
  // The path is relative to the test folder.
  const char* link;  // the path saved to
  // The links to make: path → what it says (a leading "/" stands for the test folder).
  std::vector<std::pair<const char*, const char*>> links;
};

class SavingThroughALink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SavingThroughALink, WritesTheFileItNamesAndKeepsTheLink) {
  TempDir dir;
  stdfs::create_directories(dir.file("docs"));
  stdfs::create_directories(dir.file("notes"));
  std::string real = dir.file("docs/real.md");
  write_bytes(real, "old");
  for (const auto& [link, says] : GetParam().links) {
    // A leading "/" is prefixed with the test folder's path, which makes the link absolute. Other
    // targets stay relative to the link's own folder.
    std::string target = says[0] == '/' ? dir.path().string() + says : says;
    ASSERT_EQ(symlink(target.c_str(), dir.file(link).c_str()), 0) << link;
  }
  std::string link = dir.file(GetParam().link);
  // Listing both folders catches a link that was replaced by a regular file, or a sibling left
  // behind in either folder.
  auto names = [&] { return std::make_pair(names_in(dir.file("docs")), names_in(dir.file("notes"))); };
  auto before = names();

  // The second save must resolve the link again, so it shows the first save left the link as a
  // link.
  for (const char* text : {"new", "again"}) {
    auto saved = write_file_safely(link, text);
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(read_bytes(real), text);
  }
  for (const auto& [path, says] : GetParam().links) EXPECT_TRUE(stdfs::is_symlink(dir.file(path))) << path;
  EXPECT_EQ(names(), before) << "no link replaced, no sibling left";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SavingThroughALink,
    ::testing::Values(LinkCase{"relative, into another folder", "notes/link.md", {{"notes/link.md", "../docs/real.md"}}},
                      LinkCase{"relative, same folder", "docs/alias.md", {{"docs/alias.md", "real.md"}}},
                      LinkCase{"absolute", "notes/link.md", {{"notes/link.md", "/docs/real.md"}}},
                      LinkCase{"a chain of two", "notes/first.md",
                               {{"notes/second.md", "../docs/real.md"}, {"notes/first.md", "second.md"}}},
                      LinkCase{"through a linked folder", "notes/folder/real.md", {{"notes/folder", "../docs"}}}),
    [](const auto& info) {
      std::string name = info.param.what;
      // Characters other than letters and digits become '_', so that the description can serve as
      // the test name.
      for (auto& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(SavingThroughALink, IntoAnotherFileSystemMakesTheSiblingBesideTheFile) {
  TempDir dir;
  // The file lives on another file system, and a rename cannot cross file systems, so the sibling
  // must be made beside the resolved file. The listing shows none remains there.
  testing::TmpfsMount other(dir.file("other"), "1m");
  if (!other.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here: " << other.failure();
  std::string real = other.path() + "/real.md";
  write_bytes(real, "old");
  ASSERT_EQ(symlink(real.c_str(), dir.file("link.md").c_str()), 0);
  auto saved = write_file_safely(dir.file("link.md"), "new");
  ASSERT_TRUE(saved.ok()) << saved.error();  // a rename across file systems would fail
  EXPECT_EQ(read_bytes(real), "new");
  EXPECT_TRUE(stdfs::is_symlink(dir.file("link.md")));
  EXPECT_EQ(names_in(other.path()), std::vector<std::string>{"real.md"});
}

TEST(SavingThroughALink, ADanglingLinkOrALoopIsRefusedAndNothingIsWritten) {
  TempDir dir;
  ASSERT_EQ(symlink("missing.md", dir.file("dangling.md").c_str()), 0);
  // a.md and b.md lead to each other, so resolution fails with ELOOP, which is reported as its
  // system text.
  ASSERT_EQ(symlink("b.md", dir.file("a.md").c_str()), 0);
  ASSERT_EQ(symlink("a.md", dir.file("b.md").c_str()), 0);
  auto names = names_in(dir.path());

  auto dangling = write_file_safely(dir.file("dangling.md"), "new");
  ASSERT_FALSE(dangling.ok());
  EXPECT_EQ(dangling.error(), "link_target_missing");
  auto loop = write_file_safely(dir.file("a.md"), "new");
  ASSERT_FALSE(loop.ok());
  EXPECT_EQ(loop.error(), system_error_text(ELOOP));

  EXPECT_EQ(names_in(dir.path()), names) << "no file made, no link replaced";
  EXPECT_TRUE(stdfs::is_symlink(dir.file("dangling.md")));
  EXPECT_TRUE(stdfs::is_symlink(dir.file("a.md")));
}

TEST(WriteFileSafely, RefusesAPipeOrDeviceInPlaceOfTheFile) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("pipe.md").c_str(), 0644), 0);
  // /dev/null is reached through a link, and after resolving it stat shows a file that is not
  // regular.
  ASSERT_EQ(symlink("/dev/null", dir.file("device.md").c_str()), 0);
  for (const char* name : {"pipe.md", "device.md"}) {
    // Each save runs in a child, so a save that never returns shows up as an empty outcome instead
    // of stopping the run.
    auto outcome = testing::run_in_child([&] {
      auto written = write_file_safely(dir.file(name), "new");
      return written.ok() ? std::string("written") : written.error();
    });
    ASSERT_TRUE(outcome.has_value()) << name << ": the save did not return";
    EXPECT_EQ(*outcome, "not_a_regular_file") << name;
  }
  struct stat st;
  ASSERT_EQ(lstat(dir.file("pipe.md").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(stdfs::is_symlink(dir.file("device.md")));
  // Nothing was created beside the pipe and the link.
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"device.md", "pipe.md"}));
}

// Files in a folder that an unprivileged user may write, each with an owner and mode.
struct ForeignFile {
  const char* what;
  uid_t owner;
  mode_t mode;
};

class SavingAFileTheUserMayNotWrite : public ::testing::TestWithParam<ForeignFile> {};

// The folder would allow the rename, so without a look at the file itself the save would
// replace a file the user may not change (and make it the user's own).
TEST_P(SavingAFileTheUserMayNotWrite, IsRefusedWithThePermissionErrorAndChangesNothing) {
  // Only root can give files to other users. The save itself runs unprivileged in a child.
  if (geteuid() != 0) GTEST_SKIP() << "setting up files of other users needs root";
  TempDir dir;
  // The test folder must be searchable by the unprivileged user.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  std::string folder = dir.file("shared");
  ASSERT_TRUE(stdfs::create_directory(folder));
  // The shared folder belongs to the unprivileged user, so a rename inside it would succeed. Only
  // the write check on the file itself refuses the save.
  ASSERT_EQ(chown(folder.c_str(), testing::kUnprivilegedId, testing::kUnprivilegedId), 0);
  std::string path = folder + "/doc.md";
  write_bytes(path, "old");
  ASSERT_EQ(chown(path.c_str(), GetParam().owner, GetParam().owner), 0);
  ASSERT_EQ(chmod(path.c_str(), GetParam().mode), 0);

  auto outcome = testing::run_in_child([&] {
    // A failed drop is returned as a string and turned into a skip in the parent.
    if (!testing::drop_privileges()) return std::string("no unprivileged user");
    auto written = write_file_safely(path, "new");
    return written.ok() ? std::string("saved") : written.error();
  });
  ASSERT_TRUE(outcome.has_value()) << "the save did not return";
  if (*outcome == "no unprivileged user") GTEST_SKIP() << "cannot act as an unprivileged user here";
  EXPECT_EQ(*outcome, system_error_text(EACCES));
  EXPECT_EQ(read_bytes(path), "old");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, GetParam().owner);
  // The owner and mode are unchanged, which shows that no replacement took place.
  EXPECT_EQ(st.st_mode & 07777, GetParam().mode);
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"doc.md"});
}

INSTANTIATE_TEST_SUITE_P(Table, SavingAFileTheUserMayNotWrite,
                         ::testing::Values(ForeignFile{"read-only, the user's own", testing::kUnprivilegedId, 0444},
                                           ForeignFile{"another user's", 0, 0644}),
                         [](const auto& info) { return info.index == 0 ? "ReadOnly" : "OtherOwner"; });

TEST(WriteFileSafely, RootMayWriteAReadOnlyFileWhichStaysReadOnly) {
  // The write check uses the effective identity, so root passes it, and keep_attributes copies
  // 0444 onto the new file.
  if (geteuid() != 0) GTEST_SKIP() << "only root may write any file";
  TempDir dir;
  std::string path = dir.file("doc.md");
  write_bytes(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  auto written = write_file_safely(path, "new");
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(read_bytes(path), "new");
  EXPECT_EQ(testing::mode_of(path), 0444u);
}

TEST(WriteFileSafely, KeepsTheOwnerAndGroupOfTheFileItReplaces) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  TempDir dir;
  std::string path = dir.file("doc.md");
  write_bytes(path, "old");
  // Root can fchown the new file back to the old owner and group, so both are kept.
  ASSERT_EQ(chown(path.c_str(), testing::kUnprivilegedId, testing::kUnprivilegedId), 0);
  ASSERT_TRUE(write_file_safely(path, "new").ok());
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, testing::kUnprivilegedId);
  EXPECT_EQ(st.st_gid, testing::kUnprivilegedId);
}

TEST(WriteFileSafely, AFileWithSeveralNamesStaysOneFileUnderAllOfThem) {
  TempDir dir;
  stdfs::create_directories(dir.file("other"));
  std::string path = dir.file("doc.md");
  write_bytes(path, "old text");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  // With three names, st_nlink is 3, which makes the save take the write_in_place path.
  ASSERT_EQ(link(path.c_str(), dir.file("same.md").c_str()), 0);
  ASSERT_EQ(link(path.c_str(), dir.file("other/elsewhere.md").c_str()), 0);
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  // Longer, shorter and empty texts check that ftruncate cuts the file to the new size; an empty
  // text also skips fallocate.
  for (const char* text : {"a longer text than before", "short", ""}) {
    ASSERT_TRUE(write_file_safely(path, text).ok()) << text;
    for (const char* name : {"doc.md", "same.md", "other/elsewhere.md"}) EXPECT_EQ(read_bytes(dir.file(name)), text) << name;
  }
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  // The same inode shows the file was rewritten in place, not replaced by a rename.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 3u);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"doc.md", "other", "same.md"})) << "no sibling left";
}

}  // namespace
}  // namespace marlune
