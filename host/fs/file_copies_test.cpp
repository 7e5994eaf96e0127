/*
 * Tests the copy and move commands through `FsCommands::run`, mostly in a temporary folder with
 * "src" and "dest" subfolders. The table test checks each command's answer for a taken name and
 * that a failure creates and replaces nothing; further tests cover missing file names, permission
 * bits, failed copies, pipes, large files, the numbered-name limit, renames versus
 * cross-file-system moves on a tmpfs mount, and finding a renamed file by its identity.
 */
#include "fs/file_copies.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "child_process.h"
#include "fs/fs_test_support.h"
#include "test_support.h"
#include "text/file_identity.h"

namespace marlune {
namespace {

namespace stdfs = std::filesystem;
using testing::FsCommands;
using testing::mode_of;
using testing::names_in;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// `expected` is compared with the answer's name when `fails` is false and with the error text
// otherwise.
struct CopyCase {
  const char* command;
  const char* source;               // in folder "src"
  std::vector<const char*> taken;   // names already in folder "dest"
  bool into_own_folder;
  const char* expected;  // name of the copy, or the error
  bool fails;
};

class CopyFile : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyFile, TreatsATakenNameAsTheCommandSays) {
  TempDir dir;
  FsCommands fs;
  const auto& c = GetParam();
  stdfs::create_directories(dir.file("src"));
  stdfs::create_directories(dir.file("dest"));
  std::string src = dir.file(std::string("src/") + c.source);
  write_bytes(src, "source bytes");
  // With `into_own_folder` the plain name is taken by the source itself, which each command treats
  // in its own way.
  std::string dest_dir = c.into_own_folder ? dir.file("src") : dir.file("dest");
  for (const char* name : c.taken) write_bytes(dest_dir + "/" + name, "taken");
  // The names before the command let a failure be checked for leaving the folder unchanged.
  auto before = names_in(dest_dir);

  auto result = fs.run(c.command, {{"src", src}, {"destDir", dest_dir}});
  if (c.fails) {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.expected);
    EXPECT_EQ(names_in(dest_dir), before) << "nothing created or replaced";
    for (const char* name : c.taken) EXPECT_EQ(read_bytes(dest_dir + "/" + name), "taken");
    return;
  }
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), dest_dir + "/" + c.expected);
  EXPECT_EQ(read_bytes(dest_dir + "/" + c.expected), "source bytes");
  EXPECT_EQ(read_bytes(src), "source bytes");
  // Taken files other than the answer keep their bytes; only the overwrite rows expect a taken
  // name to receive the new bytes.
  for (const char* name : c.taken)
    if (std::string(name) != c.expected) {
      EXPECT_EQ(read_bytes(dest_dir + "/" + name), "taken");
    }
}

// Row two: "report.md" and "report (1).md" are taken, so the plain name and n = 1 are skipped and
// n = 2 is used. The overwrite rows replace a taken name but refuse to replace the source itself.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyFile,
    ::testing::Values(
        CopyCase{"copy_file_to_dir", "report.md", {}, false, "report.md", false},
        CopyCase{"copy_file_to_dir", "report.md", {"report.md", "report (1).md"}, false, "report (2).md", false},
        CopyCase{"copy_file_to_dir", "Makefile", {"Makefile"}, false, "Makefile (1)", false},
        CopyCase{"copy_file_to_dir", "notes.md", {}, true, "notes (1).md", false},
        CopyCase{"copy_file_to_dir_strict", "report.md", {}, false, "report.md", false},
        CopyCase{"copy_file_to_dir_strict", "report.md", {"report.md"}, false, "file_exists", true},
        CopyCase{"copy_file_to_dir_strict", "notes.md", {}, true, "file_exists", true},
        CopyCase{"copy_file_to_dir_overwrite", "report.md", {}, false, "report.md", false},
        CopyCase{"copy_file_to_dir_overwrite", "report.md", {"report.md"}, false, "report.md", false},
        CopyCase{"copy_file_to_dir_overwrite", "notes.md", {}, true, "invalid_source_file", true}));

TEST(CopyFile, FailsWithoutASourceFileName) {
  TempDir dir;
  FsCommands fs;
  for (const char* command : {"copy_file_to_dir", "copy_file_to_dir_strict", "copy_file_to_dir_overwrite", "move_file_to_dir"}) {
    // "/" has no file name and "src/.." ends in "..", so every command fails before opening or
    // creating anything.
    for (const std::string& src : {std::string("/"), dir.file("src/..")})
      EXPECT_EQ(fs.run(command, {{"src", src}, {"destDir", dir.path().string()}}).error(), "invalid_source_file")
          << command << " " << src;
  }
}

TEST(CopyFile, KeepsThePermissionBitsOfTheSource) {
  TempDir dir;
  FsCommands fs;
  write_bytes(dir.file("run.sh"), "#!/bin/sh\n");
  // The source's 0751 differs from the 0600 of the file it replaces, so the check shows the copy's
  // mode comes from the source.
  chmod(dir.file("run.sh").c_str(), 0751);
  stdfs::create_directories(dir.file("dest"));
  write_bytes(dir.file("dest/run.sh"), "old");
  chmod(dir.file("dest/run.sh").c_str(), 0600);
  for (const char* command : {"copy_file_to_dir", "copy_file_to_dir_overwrite"}) {
    auto copy = fs.run(command, {{"src", dir.file("run.sh")}, {"destDir", dir.file("dest")}});
    ASSERT_TRUE(copy.ok()) << copy.error();
    EXPECT_EQ(mode_of(copy.value().get<std::string>()), 0751u) << command;
    EXPECT_EQ(read_bytes(copy.value().get<std::string>()), "#!/bin/sh\n");
  }
  // `copy_file_to_dir` found "run.sh" taken and wrote "run (1).sh"; the overwrite then replaced
  // "run.sh" itself.
  EXPECT_EQ(names_in(dir.file("dest")), (std::vector<std::string>{"run (1).sh", "run.sh"}));
}

TEST(CopyFile, AFailedCopyLeavesNothing) {
  TempDir dir;
  FsCommands fs;
  stdfs::create_directories(dir.file("folder"));
  stdfs::create_directories(dir.file("dest"));
  for (const char* command : {"copy_file_to_dir", "copy_file_to_dir_strict", "copy_file_to_dir_overwrite"}) {
    // A folder as source fails with the system text for EISDIR, and none of the three commands
    // leaves a file in "dest".
    auto result = fs.run(command, {{"src", dir.file("folder")}, {"destDir", dir.file("dest")}});
    ASSERT_FALSE(result.ok()) << command;
    EXPECT_EQ(result.error(), "Is a directory (os error 21)") << command;
    EXPECT_TRUE(names_in(dir.file("dest")).empty()) << command;
  }
  // A missing source fails with ENOENT before any destination is created.
  EXPECT_EQ(fs.run("copy_file_to_dir", {{"src", dir.file("missing.md")}, {"destDir", dir.file("dest")}}).error(),
            "No such file or directory (os error 2)");
  EXPECT_TRUE(names_in(dir.file("dest")).empty());
}

TEST(CopyFile, APipeIsRefusedWithoutWaitingOnIt) {
  TempDir dir;
  stdfs::create_directories(dir.file("dest"));
  ASSERT_EQ(mkfifo(dir.file("pipe.md").c_str(), 0644), 0);
  for (const char* command : {"copy_file_to_dir", "copy_file_to_dir_strict", "copy_file_to_dir_overwrite"}) {
    // Run in a child process so a command blocked on opening the pipe cannot hang the test; an
    // empty outcome means the child did not return.
    auto outcome = testing::run_in_child([&] {
      FsCommands fs;
      auto result = fs.run(command, {{"src", dir.file("pipe.md")}, {"destDir", dir.file("dest")}});
      return result.ok() ? "copied to " + result.value().dump() : result.error();
    });
    ASSERT_TRUE(outcome.has_value()) << command << " did not return";
    EXPECT_EQ(*outcome, "not_a_regular_file") << command;
  }
  EXPECT_TRUE(names_in(dir.file("dest")).empty());
}

TEST(CopyFile, CopiesLargeFilesCompletely) {
  TempDir dir;
  // 3 MiB of 'x' with a letter every 4093 bytes, so a skipped or repeated chunk changes the
  // content.
  std::string big(3 << 20, 'x');
  for (std::size_t i = 0; i < big.size(); i += 4093) big[i] = static_cast<char>('a' + i % 26);
  write_bytes(dir.file("big.bin"), big);
  stdfs::create_directories(dir.file("dest"));
  // Called directly, so the answer is the path string rather than JSON.
  auto copy = copy_file_to_dir(dir.file("big.bin"), dir.file("dest"));
  ASSERT_TRUE(copy.ok()) << copy.error();
  EXPECT_EQ(read_bytes(copy.value()), big);
}

TEST(AvailableDestination, GivesUpWhenEveryNumberedNameIsTaken) {
  TempDir dir;
  write_bytes(dir.file("a.md"), "");
  // With the plain name and n = 1 to 3 taken, a limit of 3 leaves no free name and a limit of 4
  // finds "a (4).md".
  for (int n = 1; n <= 3; ++n) write_bytes(dir.file("a (" + std::to_string(n) + ").md"), "");
  EXPECT_EQ(available_destination(dir.path().string(), dir.file("a.md"), 3).error(), "destination_name_exhausted");
  EXPECT_EQ(available_destination(dir.path().string(), dir.file("a.md"), 4).value(), dir.file("a (4).md"));
}

TEST(AvailableDestination, TriesNumbersUpTo9999) {
  TempDir dir;
  write_bytes(dir.file("a.md"), "");
  // The plain name plus 9998 numbered names: the first copy takes "a (9999).md", the last number
  // tried, and the next finds no name left.
  for (int n = 1; n <= 9998; ++n) write_bytes(dir.file("a (" + std::to_string(n) + ").md"), "");
  FsCommands fs;
  stdfs::create_directories(dir.file("src"));
  write_bytes(dir.file("src/a.md"), "new");
  auto last = fs.run("copy_file_to_dir", {{"src", dir.file("src/a.md")}, {"destDir", dir.path().string()}});
  ASSERT_TRUE(last.ok()) << last.error();
  EXPECT_EQ(last.value(), dir.file("a (9999).md"));
  EXPECT_EQ(fs.run("copy_file_to_dir", {{"src", dir.file("src/a.md")}, {"destDir", dir.path().string()}}).error(),
            "destination_name_exhausted");
  EXPECT_EQ(fs.run("move_file_to_dir", {{"src", dir.file("src/a.md")}, {"destDir", dir.path().string()}}).error(),
            "destination_name_exhausted");
  // The failed move leaves its source in place.
  EXPECT_TRUE(stdfs::exists(dir.file("src/a.md")));
}

TEST(MoveFile, RenamesWithinAFileSystemUnderAFreeName) {
  TempDir dir;
  FsCommands fs;
  stdfs::create_directories(dir.file("dest"));
  write_bytes(dir.file("notes.md"), "mine");
  write_bytes(dir.file("dest/notes.md"), "theirs");
  struct stat before;
  // The inode before the move, compared below to tell a rename from a copy.
  stat(dir.file("notes.md").c_str(), &before);
  auto moved = fs.run("move_file_to_dir", {{"src", dir.file("notes.md")}, {"destDir", dir.file("dest")}});
  ASSERT_TRUE(moved.ok()) << moved.error();
  EXPECT_EQ(moved.value(), dir.file("dest/notes (1).md"));
  EXPECT_EQ(read_bytes(dir.file("dest/notes (1).md")), "mine");
  EXPECT_EQ(read_bytes(dir.file("dest/notes.md")), "theirs");
  EXPECT_FALSE(stdfs::exists(dir.file("notes.md")));
  struct stat after;
  stat(dir.file("dest/notes (1).md").c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino) << "a rename, not a copy";

  stdfs::create_directories(dir.file("folder/inner"));
  // A folder moves too, since the rename succeeds; only the copy fallback needs a regular file.
  auto folder = fs.run("move_file_to_dir", {{"src", dir.file("folder")}, {"destDir", dir.file("dest")}});
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_TRUE(stdfs::is_directory(dir.file("dest/folder/inner")));
}

TEST(MoveFile, AcrossFileSystemsCopiesThenDeletesTheSource) {
  TempDir dir;
  // A 4 MiB tmpfs makes "other" a separate file system, so the rename fails and the copy path
  // runs.
  testing::TmpfsMount other(dir.file("other"), "4m");
  if (!other.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here: " << other.failure();
  FsCommands fs;
  write_bytes(dir.file("run.sh"), "#!/bin/sh\necho hi\n");
  chmod(dir.file("run.sh").c_str(), 0700);
  auto moved = fs.run("move_file_to_dir", {{"src", dir.file("run.sh")}, {"destDir", other.path()}});
  ASSERT_TRUE(moved.ok()) << moved.error();
  EXPECT_EQ(moved.value(), other.path() + "/run.sh");
  EXPECT_EQ(read_bytes(other.path() + "/run.sh"), "#!/bin/sh\necho hi\n");
  EXPECT_EQ(mode_of(other.path() + "/run.sh"), 0700u);
  EXPECT_FALSE(stdfs::exists(dir.file("run.sh")));

  // A folder cannot be copied: it stays where it was and nothing is left on the other side.
  stdfs::create_directories(dir.file("folder/inner"));
  auto folder = fs.run("move_file_to_dir", {{"src", dir.file("folder")}, {"destDir", other.path()}});
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), "Is a directory (os error 21)");
  EXPECT_TRUE(stdfs::is_directory(dir.file("folder/inner")));
  EXPECT_EQ(names_in(other.path()), std::vector<std::string>{"run.sh"});

  // A copy that does not fit is removed and the source stays.
  write_bytes(dir.file("huge.bin"), std::string(6 << 20, 'x'));
  // 6 MiB cannot fit in the 4 MiB tmpfs, so the copy fails with ENOSPC, its partial file is
  // unlinked and the source is not deleted.
  auto huge = fs.run("move_file_to_dir", {{"src", dir.file("huge.bin")}, {"destDir", other.path()}});
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error(), "No space left on device (os error 28)");
  EXPECT_EQ(stdfs::file_size(dir.file("huge.bin")), 6u << 20);
  EXPECT_EQ(names_in(other.path()), std::vector<std::string>{"run.sh"});
}

// The file's identity text, formatted from its device and inode numbers.
std::string identity_of(const std::string& path) {
  struct stat st;
  stat(path.c_str(), &st);
  return format_file_identity(st.st_dev, st.st_ino);
}

TEST(FindRenamedFile, FindsTheOneFileWithTheIdentity) {
  TempDir dir;
  FsCommands fs;
  write_bytes(dir.file("old.md"), "doc");
  write_bytes(dir.file("other.md"), "other");
  stdfs::create_directories(dir.file("sub"));
  std::string identity = identity_of(dir.file("old.md"));
  auto find = [&](const std::string& path, const std::string& id) {
    return fs.run("find_renamed_file", {{"path", path}, {"identity", id}});
  };

  // Null answers cover a path that still exists, no match or more than one match in the parent, a
  // missing parent and a path with no parent; a parent that is a file fails with ENOTDIR instead.
  EXPECT_TRUE(find(dir.file("old.md"), identity).value().is_null()) << "still there: not renamed";
  stdfs::rename(dir.file("old.md"), dir.file("new name.md"));
  EXPECT_EQ(find(dir.file("old.md"), identity).value(), dir.file("new name.md"));
  EXPECT_TRUE(find(dir.file("old.md"), "unix:0:0").value().is_null()) << "no match";

  // A hard link shares the inode, so the folder now holds two entries with that identity.
  stdfs::create_hard_link(dir.file("new name.md"), dir.file("second link.md"));
  EXPECT_TRUE(find(dir.file("old.md"), identity).value().is_null()) << "two matches are ambiguous";

  EXPECT_TRUE(find(dir.file("gone/old.md"), identity).value().is_null()) << "the folder is gone";
  EXPECT_TRUE(find("/", identity).value().is_null()) << "no parent";
  write_bytes(dir.file("file"), "");
  EXPECT_EQ(find(dir.file("file/old.md"), identity).error(), "Not a directory (os error 20)");
}

TEST(FindRenamedFile, SkipsFoldersAndLinks) {
  TempDir dir;
  FsCommands fs;
  stdfs::create_directories(dir.file("folder"));
  std::string folder_identity = identity_of(dir.file("folder"));
  write_bytes(dir.file("target.md"), "");
  std::string target_identity = identity_of(dir.file("target.md"));
  stdfs::create_directories(dir.file("links"));
  stdfs::create_symlink(dir.file("target.md"), dir.file("links/link.md"));
  // A folder whose identity matches is not reported as the renamed file.
  EXPECT_TRUE(fs.run("find_renamed_file", {{"path", dir.file("gone")}, {"identity", folder_identity}}).value().is_null());
  // A symbolic link to the file with the identity does not match either, so the search does not
  // follow links.
  EXPECT_TRUE(fs.run("find_renamed_file", {{"path", dir.file("links/gone.md")}, {"identity", target_identity}})
                  .value()
                  .is_null());
}

}  // namespace
}  // namespace marlune
