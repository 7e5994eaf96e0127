/*
 * Tests the file and folder watch commands by running them by name through FsCommands, which holds
 * an AppState and records each emitted event with its payload. Each test makes files in a TempDir,
 * starts a watcher with a JSON list of paths, changes files on disk and waits for "file-changed"
 * or "dir-changed" naming the path exactly as it was given. To show that something was not
 * reported, a test first settles the watcher with a sentinel write. Some tests read the watcher
 * pointers and stored lists in AppState directly to tell whether a call kept, replaced or ended a
 * watcher.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "fs/fs_test_support.h"
#include "test_support.h"

namespace marlune {
namespace {

namespace stdfs = std::filesystem;
using testing::FsCommands;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// The "paths" argument the watch commands take, in the given order; an identical list is what lets
// a second call keep the running watcher.
Json list(std::initializer_list<std::string> paths) { return Json(std::vector<std::string>(paths)); }

// Events of one watcher arrive in the order of the changes, so once the event for a
// change made last has arrived, every event the earlier changes caused is in as well.
void settle(FsCommands& fs, const std::string& event, const std::string& sentinel) {
  // The random number gives each settle call fresh contents. The sentinel must be one of the
  // watched files or lie inside a watched folder, or no event can arrive.
  write_bytes(sentinel, "sentinel " + std::to_string(std::rand()));
  // ASSERT_TRUE in a void helper returns only from settle, so a failed wait does not stop the
  // calling test's own checks.
  ASSERT_TRUE(fs.events.wait_for(event, sentinel)) << "no " << event << " for " << sentinel;
}

// The sentinel is watched as well and is written last, after the changes to a and to the unwatched
// other.md in the same folder.
TEST(WatchFile, ReportsChangesOfTheWatchedFilesOnly) {
  TempDir dir;
  FsCommands fs;
  std::string a = dir.file("a.md"), b = dir.file("b.md"), other = dir.file("other.md"), sentinel = dir.file("z.md");
  for (const auto& path : {a, b, other, sentinel}) write_bytes(path, "x");
  ASSERT_TRUE(fs.run("watch_file", {{"paths", list({a, b, sentinel})}}).ok());

  write_bytes(a, "changed");
  write_bytes(other, "changed");
  settle(fs, "file-changed", sentinel);
  // At least one, since a single write may raise more than one change event.
  EXPECT_GE(fs.events.count("file-changed", a), 1u);
  EXPECT_EQ(fs.events.count("file-changed", b), 0u) << "a change to one file says nothing about the other";
  EXPECT_EQ(fs.events.count("file-changed", other), 0u) << "unwatched files of the folder are not reported";
}

TEST(WatchFile, ReportsSafeSavesDeletionAndRecreationWithThePathAsGiven) {
  TempDir dir;
  FsCommands fs;
  std::string doc = dir.file("doc.md");
  // Events must carry this spelling with "//./", not a cleaned-up form of the path.
  std::string as_given = dir.path().string() + "//./doc.md";  // redundant separators
  write_bytes(doc, "x");
  ASSERT_TRUE(fs.run("watch_file", {{"paths", list({as_given})}}).ok());

  // The same options as any page save, so the watcher sees the save's real sequence of file
  // operations.
  auto saved = fs.run("write_text_file", {{"path", doc}, {"content", "saved"}, {"encoding", {{"name", "UTF-8"}, {"bom", false}}}});
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_TRUE(fs.events.wait_for("file-changed", as_given)) << "the rename of a safe save is a change";

  // Each step clears first, so its wait can only be met by an event from that step.
  fs.events.clear();
  stdfs::remove(doc);
  EXPECT_TRUE(fs.events.wait_for("file-changed", as_given)) << "deletion";
  fs.events.clear();
  write_bytes(doc, "again");
  EXPECT_TRUE(fs.events.wait_for("file-changed", as_given)) << "created again";
}

TEST(WatchFile, AFileWhoseFolderIsMissingIsSkippedSilently) {
  TempDir dir;
  FsCommands fs;
  std::string sentinel = dir.file("here.md");
  write_bytes(sentinel, "");
  // One path lies under a missing folder and one has no folder part. Neither makes the command
  // fail, and its value is null.
  auto result = fs.run("watch_file", {{"paths", list({dir.file("missing/doc.md"), "relative-without-folder.md", sentinel})}});
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_TRUE(result.value().is_null());
  settle(fs, "file-changed", sentinel);
  // All three paths stay in the stored list, including the two that are not watched.
  fs.state.watched_files.with([&](auto& l) { EXPECT_EQ(l.size(), 3u); });
}

TEST(WatchFile, AFolderMadeLaterIsWatchedWhenTheSameListIsAskedForAgain) {
  TempDir dir;
  FsCommands fs;
  std::string doc = dir.file("later/doc.md");
  // The folder "later" does not exist yet, so this watcher is incomplete.
  ASSERT_TRUE(fs.run("watch_file", {{"paths", list({doc})}}).ok());
  stdfs::create_directories(dir.file("later"));
  write_bytes(doc, "restored");
  // This is the same list, but the incomplete watcher makes watch_files build a new one, which now
  // covers the folder.
  ASSERT_TRUE(fs.run("watch_file", {{"paths", list({doc})}}).ok());
  Watcher* complete = fs.state.file_watcher.with([](auto& w) { return w.get(); });
  write_bytes(doc, "changed");
  EXPECT_TRUE(fs.events.wait_for("file-changed", doc));
  // A third call with the same list finds a complete watcher and returns before creating another.
  ASSERT_TRUE(fs.run("watch_file", {{"paths", list({doc})}}).ok());
  EXPECT_EQ(fs.state.file_watcher.with([](auto& w) { return w.get(); }), complete) << "now nothing is missing";
}

TEST(WatchFile, ALinkIsReportedForChangesOfTheFileItLeadsTo) {
  TempDir dir;
  FsCommands fs;
  stdfs::create_directories(dir.file("docs"));
  stdfs::create_directories(dir.file("notes"));
  std::string real = dir.file("docs/real.md"), link = dir.file("notes/link.md");
  write_bytes(real, "x");
  // A relative link from notes/ to docs/. Only the link path is watched, never the file it leads
  // to.
  stdfs::create_symlink("../docs/real.md", link);
  ASSERT_TRUE(fs.run("watch_file", {{"paths", list({link})}}).ok());

  auto saved = fs.run("write_text_file", {{"path", link}, {"content", "saved"}, {"encoding", {{"name", "UTF-8"}, {"bom", false}}}});
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_TRUE(fs.events.wait_for("file-changed", link)) << "a save through the link";
  fs.events.clear();
  write_bytes(real, "changed by another program");
  EXPECT_TRUE(fs.events.wait_for("file-changed", link)) << "a change of the file itself";
  // No event may name docs/real.md; every payload is the link path as given.
  for (const auto& [event, payload] : fs.events.all()) EXPECT_EQ(payload, link) << event;
}

TEST(WatchFile, TheSameListKeepsTheWatcherAndUnwatchEndsIt) {
  TempDir dir;
  FsCommands fs;
  std::string doc = dir.file("doc.md");
  write_bytes(doc, "");
  ASSERT_TRUE(fs.run("watch_file", {{"paths", list({doc})}}).ok());
  Watcher* first = fs.state.file_watcher.with([](auto& w) { return w.get(); });
  ASSERT_NE(first, nullptr);
  // The list is equal and the watcher complete, so the call must not replace the watcher, and the
  // pointer stays the same.
  ASSERT_TRUE(fs.run("watch_file", {{"paths", list({doc})}}).ok());
  EXPECT_EQ(fs.state.file_watcher.with([](auto& w) { return w.get(); }), first);

  ASSERT_TRUE(fs.run("unwatch_file", Json::object()).value().is_null());
  EXPECT_EQ(fs.state.file_watcher.with([](auto& w) { return w.get(); }), nullptr);
  fs.state.watched_files.with([](auto& l) { EXPECT_TRUE(l.empty()); });
  // The watcher's thread has been joined: nothing can report this change any more.
  auto before = fs.events.all().size();
  write_bytes(doc, "changed");
  // Counted at once after the write, with no wait.
  EXPECT_EQ(fs.events.all().size(), before);
  EXPECT_TRUE(fs.run("unwatch_file", Json::object()).ok()) << "also when nothing is watched";
}

TEST(WatchDirs, ReportsAFileCreatedThreeFoldersDeepInFoldersMadeLater) {
  TempDir dir;
  FsCommands fs;
  // The trailing slash is kept in the expected payloads: root + "a" names the new folder with one
  // separator.
  std::string root = dir.path().string() + "/";  // as the page gives it
  ASSERT_TRUE(fs.run("watch_dirs", {{"paths", list({root})}}).ok());
  stdfs::create_directories(dir.file("a/b/c"));
  write_bytes(dir.file("a/b/c/deep.md"), "x");
  EXPECT_TRUE(fs.events.wait_for("dir-changed", root + "a/b/c/deep.md")) << ::testing::PrintToString(fs.events.all());
  // Creating the folder "a" is itself reported, not only the file three levels below it.
  EXPECT_TRUE(fs.events.wait_for("dir-changed", root + "a"));

  // Folders made later are watched from then on.
  fs.events.clear();
  // A second write after clear shows that the folders made during watching stay watched, beyond
  // the first creation.
  write_bytes(dir.file("a/b/c/deep.md"), "changed");
  EXPECT_TRUE(fs.events.wait_for("dir-changed", root + "a/b/c/deep.md"));
}

TEST(WatchDirs, ReadingAFileReportsNothing) {
  TempDir dir;
  FsCommands fs;
  stdfs::create_directories(dir.file("sub"));
  write_bytes(dir.file("sub/read.md"), "contents");
  ASSERT_TRUE(fs.run("watch_dirs", {{"paths", list({dir.path().string()})}}).ok());
  // The file is read both directly and through the read_file command; neither read may raise an
  // event.
  EXPECT_EQ(read_bytes(dir.file("sub/read.md")), "contents");
  ASSERT_EQ(fs.run("read_file", {{"path", dir.file("sub/read.md")}}).value(), "contents");
  // The sentinel is a new file in the watched root, so its event proves that every earlier event
  // has arrived.
  settle(fs, "dir-changed", dir.file("sentinel.md"));
  for (const auto& [event, payload] : fs.events.all()) EXPECT_NE(payload, dir.file("sub/read.md")) << event;
}

TEST(WatchDirs, ReportsRenamesAndRemovalsAndFollowsMovedFolders) {
  TempDir dir;
  FsCommands fs;
  stdfs::create_directories(dir.file("w/old"));
  ASSERT_TRUE(fs.run("watch_dirs", {{"paths", list({dir.file("w")})}}).ok());
  // A rename of a watched subfolder is reported under both its old and its new name.
  stdfs::rename(dir.file("w/old"), dir.file("w/new"));
  EXPECT_TRUE(fs.events.wait_for("dir-changed", dir.file("w/old")));
  EXPECT_TRUE(fs.events.wait_for("dir-changed", dir.file("w/new")));
  write_bytes(dir.file("w/new/inside.md"), "x");
  EXPECT_TRUE(fs.events.wait_for("dir-changed", dir.file("w/new/inside.md"))) << "reported under its new path";
  // The file is removed before clear because stdfs::remove deletes only an empty folder, and only
  // the folder's removal is awaited.
  stdfs::remove(dir.file("w/new/inside.md"));
  fs.events.clear();
  stdfs::remove(dir.file("w/new"));
  EXPECT_TRUE(fs.events.wait_for("dir-changed", dir.file("w/new")));
}

TEST(WatchDirs, AMissingFolderFailsAndLeavesNoFolderWatched) {
  TempDir dir;
  FsCommands fs;
  stdfs::create_directories(dir.file("one"));
  stdfs::create_directories(dir.file("two"));
  ASSERT_TRUE(fs.run("watch_dirs", {{"paths", list({dir.file("one")})}}).ok());
  Watcher* first = fs.state.folder_watcher.with([](auto& w) { return w.get(); });
  ASSERT_TRUE(fs.run("watch_dirs", {{"paths", list({dir.file("one")})}}).ok());
  EXPECT_EQ(fs.state.folder_watcher.with([](auto& w) { return w.get(); }), first) << "same list: same watcher";

  // "two" exists but "missing" does not, so the whole command fails.
  auto result = fs.run("watch_dirs", {{"paths", list({dir.file("two"), dir.file("missing")})}});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "No such file or directory (os error 2)");
  EXPECT_EQ(fs.state.folder_watcher.with([](auto& w) { return w.get(); }), nullptr);

  // Asking again for the list watched before the failure must watch it, not find it
  // already in place.
  ASSERT_TRUE(fs.run("watch_dirs", {{"paths", list({dir.file("one")})}}).ok());
  // A fresh watcher exists even though this list equals the one watched before the failure.
  EXPECT_NE(fs.state.folder_watcher.with([](auto& w) { return w.get(); }), nullptr);
  write_bytes(dir.file("one/new.md"), "x");
  EXPECT_TRUE(fs.events.wait_for("dir-changed", dir.file("one/new.md")));

  ASSERT_TRUE(fs.run("unwatch_dir", Json::object()).value().is_null());
  fs.state.watched_folders.with([](auto& l) { EXPECT_TRUE(l.empty()); });
}

TEST(Watchers, BothKindsRunSideBySideAndCommandsNeverWaitForTheirHandlers) {
  TempDir dir;
  FsCommands fs;
  stdfs::create_directories(dir.file("w"));
  std::string doc = dir.file("w/doc.md");
  write_bytes(doc, "");
  std::atomic<bool> stop{false};
  // Writes to 50 rotating files in "w" without pause while the main thread swaps both watchers, so
  // watchers end while events are streaming in.
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) write_bytes(dir.file("w/burst-" + std::to_string(i % 50)), "x");
  });
  for (int round = 0; round < 50; ++round) {
    // Odd rounds watch "w" and doc, even rounds the root and burst-1. Every call differs from the
    // previous one, so each of the 100 calls replaces a watcher.
    ASSERT_TRUE(fs.run("watch_dirs", {{"paths", list({round % 2 ? dir.file("w") : dir.path().string()})}}).ok());
    ASSERT_TRUE(fs.run("watch_file", {{"paths", list({round % 2 ? doc : dir.file("w/burst-1")})}}).ok());
  }
  stop = true;
  writer.join();
  // The last round is 49, which is odd, so "w" and doc are watched: this one write must reach both
  // watchers.
  write_bytes(doc, "last");
  EXPECT_TRUE(fs.events.wait_for("file-changed", doc));
  EXPECT_TRUE(fs.events.wait_for("dir-changed", doc));
}

}  // namespace
}  // namespace marlune
