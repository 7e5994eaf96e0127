// A program killed at any moment while it writes the session backup leaves a backup that
// loads: the one before that write, or the one it wrote. Each round forks a writer that
// replaces the backup over and over and kills it with SIGKILL at a random moment.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fs/safe_write.h"
#include "fs/settings_files.h"
#include "fs/settings_json.h"
#include "test_support.h"

namespace marlune {
namespace {

namespace stdfs = std::filesystem;

// A snapshot of the size of a large session: a long text and a pasted image's bytes.
Json large_snapshot(int round) {
  Json image = Json::array();
  for (int i = 0; i < 300000; ++i) image.push_back((i * 7 + round) % 256);
  return Json{{"version", 1},
              {"activeIndex", 0},
              {"legacyUntitledCleaned", true},
              {"round", round},
              {"tabs", Json::array({Json{{"content", std::string(3 << 20, static_cast<char>('a' + round % 26))},
                                         {"pendingImages", Json::array({Json{{"bytes", image}}})}}})}};
}

std::vector<std::string> temporaries_in(const stdfs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : stdfs::directory_iterator(folder)) {
    auto name = entry.path().filename().string();
    if (name.rfind(".session-v1.json.marlune-", 0) == 0) found.push_back(name);
  }
  return found;
}

TEST(SessionBackupKill, AKillDuringTheWriteLeavesTheOldOrTheNewBackup) {
  testing::TempDir dir;
  std::string path = dir.file("session-v1.json");
  std::vector<std::string> versions;
  for (int i = 0; i < 3; ++i) versions.push_back(write_json_compact(SettingsJson(large_snapshot(i))));
  ASSERT_TRUE(save_session_backup(path, large_snapshot(0)).ok());

  std::mt19937 random(20261214);
  int killed_mid_write = 0;
  for (int round = 0; round < 12; ++round) {
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      for (int i = 1;; ++i) {
        if (!write_file_safely(path, versions[i % 3]).ok()) _exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 120)(random)));
    kill(writer, SIGKILL);
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with " << status;
    if (!temporaries_in(dir.path()).empty()) ++killed_mid_write;

    auto loaded = load_session_backup(path);
    ASSERT_TRUE(loaded.ok()) << "round " << round << ": " << loaded.error();
    int which = loaded.value().value("round", -1);
    ASSERT_TRUE(which >= 0 && which < 3) << "round " << round;
    EXPECT_EQ(write_json_compact(SettingsJson(loaded.value())), versions[which]) << "round " << round;
  }
  // The rounds must have caught writes half done, or they prove nothing.
  EXPECT_GT(killed_mid_write, 0);

  // What the killed writers left behind goes; a sibling of a live process stays.
  std::string live = dir.file(".session-v1.json.marlune-" + std::to_string(getpid()) + "-9.tmp");
  testing::write_bytes(live, "x");
  remove_stale_temporaries(path);
  EXPECT_EQ(temporaries_in(dir.path()), std::vector<std::string>{stdfs::path(live).filename().string()});
}

}  // namespace
}  // namespace marlune
