/*
 * Tests PackageReplacement, which stages new bytes for an installed package and puts them in place
 * only on commit. Each test gets a fresh temporary folder holding Marlune.AppImage. It starts a
 * replacement with begin, feeds it chunks with write, and then commits or drops it. It then checks
 * the target's bytes, its permission bits and how many entries the folder still has.
 */
#include "updater/package_replacement.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "test_support.h"

namespace marlune::updater {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& text, unsigned mode) {
  std::ofstream(p, std::ios::binary) << text;
  // The ofstream is a temporary, so it is flushed and closed at the end of the statement, before
  // chmod sets the exact mode whatever the umask.
  chmod(p.c_str(), mode);
}

unsigned mode_of(const fs::path& p) {
  struct stat st{};
  stat(p.c_str(), &st);
  // Masking with 07777 drops the file-type bits, so a file written with 0751 compares equal to
  // 0751u.
  return st.st_mode & 07777;
}

// Entries of a folder other than the ones named.
std::size_t entries_in(const fs::path& dir) {
  std::size_t n = 0;
  // Every entry counts, so with only the package left the answer is 1, and any other file left in
  // the folder makes it 2 or more.
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

class PackageReplacementTest : public ::testing::Test {
 protected:
  marlune::testing::TempDir dir;
  fs::path package() const { return fs::path(dir.path()) / "Marlune.AppImage"; }
};

TEST_F(PackageReplacementTest, CommitPutsTheNewBytesInPlaceWithTheOldMode) {
  write_file(package(), "old program", 0751);
  auto r = PackageReplacement::begin(package());
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_TRUE(r.value()->write("new ").ok());
  ASSERT_TRUE(r.value()->write("program").ok());
  EXPECT_EQ(read_all(package()), "old program");  // untouched until the commit
  ASSERT_TRUE(r.value()->commit().ok());
  // Destroying the replacement after commit must neither undo the new bytes nor leave a second
  // entry in the folder.
  r.value().reset();
  EXPECT_EQ(read_all(package()), "new program");
  EXPECT_EQ(mode_of(package()), 0751u);
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST_F(PackageReplacementTest, DroppedBeforeCommitLeavesTheOldFileAndNoTemporary) {
  write_file(package(), "old program", 0755);
  {
    auto r = PackageReplacement::begin(package());
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r.value()->write("half a new prog").ok());
    EXPECT_TRUE(fs::exists(r.value()->temporary_path()));
  }
  // The replacement went out of scope without a commit, so the old bytes must remain and its
  // temporary must be gone.
  EXPECT_EQ(read_all(package()), "old program");
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST_F(PackageReplacementTest, ALinkKeepsPointingAtTheReplacedFile) {
  fs::create_directory(fs::path(dir.path()) / "apps");
  fs::path real = fs::path(dir.path()) / "apps" / "Marlune-0.1.AppImage";
  write_file(real, "old", 0755);
  fs::create_symlink(real, package());
  auto r = PackageReplacement::begin(package());
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r.value()->write("new").ok());
  ASSERT_TRUE(r.value()->commit().ok());
  EXPECT_TRUE(fs::is_symlink(package()));
  EXPECT_EQ(read_all(real), "new");
}

TEST_F(PackageReplacementTest, RefusesAMissingOrOddTarget) {
  EXPECT_FALSE(PackageReplacement::begin(package()).ok());
  fs::create_directory(package());
  auto r = PackageReplacement::begin(package());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "the installed package is not a regular file");
}

// A disk that fills up: the child may write only a few bytes per file, as on a full disk.
TEST_F(PackageReplacementTest, AFailedWriteReportsTheSystemErrorAndKeepsTheOldFile) {
  write_file(package(), "old program", 0755);
  auto answer = marlune::testing::run_in_child([&]() -> std::string {
    // Ignoring SIGXFSZ makes a write past the 8-byte file size limit fail with an error instead of
    // killing the child. Running in a child keeps the limit away from the test process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{8, 8};
    setrlimit(RLIMIT_FSIZE, &limit);
    auto r = PackageReplacement::begin(package());
    if (!r) return "begin: " + r.error();
    auto w = r.value()->write(std::string(64, 'x'));
    return w.ok() ? "written" : w.error();
  });
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "cannot write the update: File too large (os error 27)");
  EXPECT_EQ(read_all(package()), "old program");
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

}  // namespace
}  // namespace marlune::updater
