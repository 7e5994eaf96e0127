/*
 * Exercises write_file_safely and create_temporary_sibling, then inspects the folder to confirm
 * what a save leaves behind: only the target, the old permission bits, the system error text on
 * failure, and the old content when a save fails. The counter is shared by the whole process and
 * every creation attempt takes one value, so the name tests read peek_temporary_counter first and
 * build the expected names from it. Two tests fork a saving child and kill it at random moments,
 * then check that the target holds one whole version. The tmpfs test is skipped where mounting is
 * not allowed.
 */
#include "fs/safe_write.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <regex>
#include <thread>

#include "fs/fs_test_support.h"
#include "fs/utf8_text.h"
#include "test_support.h"

namespace marlune {
namespace {

using testing::names_in;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

TEST(WriteFileSafely, CreatesTheFolderChainAndLeavesOnlyTheTarget) {
  TempDir dir;
  std::string target = dir.file("a/b/c/notes.md");
  ASSERT_TRUE(write_file_safely(target, "first").ok());
  // The second save replaces an existing file, so it goes through the rename path; the listing
  // that follows shows that no sibling remains.
  ASSERT_TRUE(write_file_safely(target, "second, longer").ok());
  EXPECT_EQ(read_bytes(target), "second, longer");
  EXPECT_EQ(names_in(dir.file("a/b/c")), std::vector<std::string>{"notes.md"});
}

TEST(WriteFileSafely, KeepsThePermissionBitsOfTheFileItReplaces) {
  TempDir dir;
  // Each mode gets its own file, so no round can see another round's chmod.
  for (mode_t mode : {0755, 0600, 0640}) {
    std::string target = dir.file("script-" + std::to_string(mode));
    write_bytes(target, "old");
    chmod(target.c_str(), mode);
    ASSERT_TRUE(write_file_safely(target, "new").ok());
    EXPECT_EQ(testing::mode_of(target), mode);
  }
  // The umask can only be read by setting it, so it is set to 0 and then restored at once. A new
  // file gets 0666 minus the mask: a mask of 022 gives 0644.
  mode_t mask = umask(0);
  umask(mask);
  ASSERT_TRUE(write_file_safely(dir.file("fresh"), "x").ok());
  EXPECT_EQ(testing::mode_of(dir.file("fresh")), 0666 & ~mask);
}

TEST(WriteFileSafely, AFailedRenameLeavesTheTargetAndNoTemporarySibling) {
  TempDir dir;
  // The target is a non-empty folder. resolve_save_target passes a folder through, so only the
  // final rename fails, and the listing then shows the sibling was unlinked.
  std::filesystem::create_directories(dir.file("target.md/inside"));
  auto result = write_file_safely(dir.file("target.md"), "bytes");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Is a directory (os error 21)");
  EXPECT_EQ(names_in(dir.path().string()), std::vector<std::string>{"target.md"});
}

TEST(WriteFileSafely, AnswersTheSystemTextWhenTheFolderChainCannotBeMade) {
  TempDir dir;
  // A regular file stands where a folder of the chain must go, so create_folder_chain fails before
  // any sibling is made, and the file keeps its content.
  write_bytes(dir.file("file"), "x");
  auto result = write_file_safely(dir.file("file/sub/notes.md"), "bytes");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Not a directory (os error 20)");
  EXPECT_EQ(read_bytes(dir.file("file")), "x");
}

TEST(CreateTemporarySibling, NamesAHiddenSiblingWithProcessAndCounter) {
  TempDir dir;
  // This is read before the calls because each creation takes the current value and advances it,
  // so the second call takes next + 1.
  std::uint64_t next = peek_temporary_counter();
  auto first = create_temporary_sibling(dir.file("todo.md"));
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first->path, dir.file(".todo.md.marlune-" + std::to_string(getpid()) + "-" + std::to_string(next) + ".tmp"));
  auto second = create_temporary_sibling(dir.file("todo.md"));
  EXPECT_EQ(second->path, dir.file(".todo.md.marlune-" + std::to_string(getpid()) + "-" + std::to_string(next + 1) + ".tmp"));

  // The sibling's name uses the base "document" when the target's file name is not valid UTF-8.
  auto odd = create_temporary_sibling(dir.file("bad\xFFname.md"));
  ASSERT_TRUE(odd.ok());
  EXPECT_EQ(std::filesystem::path(odd->path).filename().string().rfind(".document.marlune-", 0), 0u) << odd->path;
}

// Names at the system's limit of 255 bytes: ASCII, and three-byte characters whose cut
// must not split one.
class LongFileNames : public ::testing::TestWithParam<std::string> {};

TEST_P(LongFileNames, AreSavedThroughAShortenedSibling) {
  TempDir dir;
  std::string target = dir.file(GetParam());
  ASSERT_TRUE(write_file_safely(target, "first").ok());
  auto saved = write_file_safely(target, "second");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(read_bytes(target), "second");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{GetParam()});

  auto sibling = create_temporary_sibling(target);
  ASSERT_TRUE(sibling.ok()) << sibling.error();
  std::string name = std::filesystem::path(sibling->path).filename().string();
  EXPECT_LE(name.size(), 255u);
  EXPECT_TRUE(is_valid_utf8(name)) << name;
  // The kept part lies between the leading dot and ".marlune-". It must be a prefix of the
  // original name, so shortening only cuts from the end.
  std::string kept = name.substr(1, name.find(".marlune-") - 1);
  EXPECT_EQ(GetParam().rfind(kept, 0), 0u) << name;
}

INSTANTIATE_TEST_SUITE_P(CreateTemporarySibling, LongFileNames,
                         ::testing::Values(std::string(252, 'n') + ".md", [] {
                           std::string name;
                           for (int i = 0; i < 84; ++i) name += "\xE7\xAC\x94";  // 笔
                           return name + ".m";
                         }()));

TEST(CreateTemporarySibling, NeedsAParent) {
  // Both paths are expected to give no parent, so no attempt is made.
  EXPECT_EQ(create_temporary_sibling("/").error(), "parent_directory_missing");
  EXPECT_EQ(create_temporary_sibling("").error(), "parent_directory_missing");
}

TEST(CreateTemporarySibling, GivesUpAfterEveryAttemptMetAnExistingPath) {
  TempDir dir;
  write_bytes(dir.file("doc.md"), "old");
  std::uint64_t next = peek_temporary_counter();
  // This pre-creates exactly the names that the next kTemporaryNameAttempts counter values would
  // produce, so every exclusive create meets EEXIST.
  for (std::uint64_t n = next; n < next + kTemporaryNameAttempts; ++n)
    write_bytes(dir.file(".doc.md.marlune-" + std::to_string(getpid()) + "-" + std::to_string(n) + ".tmp"), "");
  auto result = write_file_safely(dir.file("doc.md"), "new");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "temporary_file_name_exhausted");
  EXPECT_EQ(read_bytes(dir.file("doc.md")), "old");
  // The failed attempts used up their values, so the retry takes next + kTemporaryNameAttempts,
  // and that name is free.
  EXPECT_EQ(peek_temporary_counter(), next + kTemporaryNameAttempts) << "every attempt takes a counter value";
  EXPECT_TRUE(write_file_safely(dir.file("doc.md"), "new").ok()) << "the next value is free again";
}

// Content of `size` bytes that differs from any other seed's almost everywhere.
std::string document(std::size_t size, unsigned seed) {
  // A fixed seed makes the content reproducible, and it uses lowercase letters only.
  std::mt19937 random(seed);
  std::string out(size, '\0');
  for (auto& c : out) c = static_cast<char>('a' + random() % 26);
  return out;
}

TEST(WriteFileSafely, SurvivesBeingKilledAtAnyMoment) {
  TempDir dir;
  std::string target = dir.file("big.md");
  // 5 << 20 is 5 MiB, large enough that one save takes measurable time and kills can land inside
  // it.
  const std::string old_content = document(5 << 20, 1);
  const std::string new_content = document(5 << 20, 2);
  write_bytes(target, old_content);

  // How long one save takes here, so that the kills spread over whole saves.
  auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(write_file_safely(target, old_content).ok());
  auto save_time = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

  std::mt19937 random(12345);
  // Delays reach up to four save times, with a floor of 1000 us, so kills fall before, inside and
  // between saves.
  std::uniform_int_distribution<long> delay(0, std::max<long>(4 * save_time.count(), 1000));
  const int rounds = 200;
  int mid_write = 0, saw_old = 0, saw_new = 0;
  for (int round = 0; round < rounds; ++round) {
    // Every save the child completes changes the target: it starts with the version
    // the target does not hold and alternates from there.
    bool holds_old = read_bytes(target) == old_content;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (unsigned i = 0;; ++i) {
        // Suppose the target holds the old version: i = 0 gives (true != true) = false and writes
        // the new content, i = 1 writes the old. Each completed save therefore changes the target.
        bool write_old = (i % 2 == 0) != holds_old;
        // If a save fails, the child exits with code 3 instead of being killed, which the
        // WIFSIGNALED check then reports.
        if (!write_file_safely(target, write_old ? old_content : new_content).ok()) _exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed on its own in round " << round;

    std::string now = read_bytes(target);
    ASSERT_TRUE(now == old_content || now == new_content)
        << "round " << round << ": the target holds " << now.size() << " bytes of neither version";
    (now == old_content ? saw_old : saw_new)++;

    // A temporary sibling left behind means the kill landed inside a save.
    std::string prefix = ".big.md.marlune-" + std::to_string(child) + "-";
    bool left = false;
    for (const auto& name : names_in(dir.path().string())) {
      if (name.rfind(prefix, 0) == 0) {
        left = true;
        // These are removed so the next round and the final listing see only big.md.
        std::filesystem::remove(dir.file(name));
      }
    }
    mid_write += left;
  }
  EXPECT_EQ(names_in(dir.path().string()), std::vector<std::string>{"big.md"});
  std::cout << "[ crash    ] " << rounds << " kills, " << mid_write << " inside a save (temporary sibling left), "
            << saw_old << " found the old and " << saw_new << " the new content; one save took "
            << save_time.count() << " us\n";
  RecordProperty("kills_inside_a_save", mid_write);
}

TEST(WriteFileSafely, ASaveThatDoesNotFitLeavesTheTargetAsItWas) {
  TempDir dir;
  // A 1 MiB tmpfs: the 200 KiB old content fits, the 2 MiB new content does not.
  testing::TmpfsMount small(dir.file("small"), "1m");
  if (!small.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here: " << small.failure();
  std::string target = small.path() + "/notes.md";
  const std::string before = document(200 << 10, 3);
  write_bytes(target, before);

  // Writing the sibling runs out of space, so the rename over the target never happens.
  auto result = write_file_safely(target, document(2 << 20, 4));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "No space left on device (os error 28)");
  EXPECT_EQ(read_bytes(target), before);
  EXPECT_EQ(names_in(small.path()), std::vector<std::string>{"notes.md"});
}

}  // namespace
}  // namespace marlune
