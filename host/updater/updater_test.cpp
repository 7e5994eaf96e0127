#include "updater/updater.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "test_support.h"
#include "updater/manifest.h"
#include "updater/updater_test_support.h"

namespace marlune::updater {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Answer;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class UpdaterTest : public ::testing::Test {
 protected:
  testing::SigningKey key;
  testing::LocalServer server;
  marlune::testing::TempDir dir;
  UpdaterConfig config;
  // The new package is 4016 bytes, 4000 'N's and a 16-character line, long enough to serve a
  // partial answer of 1000 bytes.
  std::string package = std::string(4000, 'N') + "the new program\n";
  fs::path installed;

  void SetUp() override {
    config.manifest_url = server.url("/latest.json");
    config.public_key = key.public_key_file();
    // A stalled answer then fails after about 1.5 s instead of the default 30 s.
    config.silence_timeout = 1500ms;
    installed = fs::path(dir.path()) / "Marlune.AppImage";
    std::ofstream(installed, std::ios::binary) << "the old program\n";
    fs::permissions(installed, fs::perms(0755));
  }

  std::string manifest(const std::string& version, const std::string& signature) {
    // Builds a manifest that names the package at /pkg for current_platform() only, with the given
    // version and signature.
    return R"({"version":")" + version + R"(","platforms":{")" + current_platform() + R"(":{"url":")" +
           server.url("/pkg") + R"(","signature":")" + signature + "\"}}}";
  }

  AvailableUpdate update_signed(const std::string& signature) { return {"0.2.0", server.url("/pkg"), signature}; }

  struct Seen {
    std::optional<std::uint64_t> announced;
    std::uint64_t received = 0;
    int started = 0, finished = 0;
  };
  Result<void> install(const AvailableUpdate& update, Seen& seen) {
    DownloadEvents events;
    // The comma operator counts the call and keeps the announced length in one statement.
    events.started = [&](std::optional<std::uint64_t> n) { ++seen.started, seen.announced = n; };
    events.progress = [&](std::size_t n) { seen.received += n; };
    events.finished = [&] { ++seen.finished; };
    return download_and_install(config, update, installed, events);
  }

  std::size_t entries() const {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++n;
    return n;
  }
};

TEST_F(UpdaterTest, CheckAnswersANewerVersionOnlyWhenThereIsOne) {
  server.set("/latest.json", {200, manifest("0.2.0", "SIG")});
  auto found = check_for_update(config, "0.1.0", 5s);
  ASSERT_TRUE(found.ok()) << found.error();
  ASSERT_TRUE(found->has_value());
  EXPECT_EQ(found->value().version, "0.2.0");
  EXPECT_EQ(found->value().url, server.url("/pkg"));
  EXPECT_EQ(found->value().signature, "SIG");

  // An equal version and an older one must both give a successful answer with no update.
  for (const char* current : {"0.2.0", "0.3.0"}) {
    auto none = check_for_update(config, current, 5s);
    ASSERT_TRUE(none.ok()) << none.error();
    EXPECT_FALSE(none->has_value()) << current;
  }
}

TEST_F(UpdaterTest, CheckFailuresAreClear) {
  struct Case {
    const char* name;
    Answer answer;
    const char* code;
  } cases[] = {
      {"not JSON", {200, "<html>maintenance</html>"}, "update_manifest_invalid"},
      {"server error", {500, "{}"}, "update_unreachable"},
      {"not found", {404, "nope"}, "update_unreachable"},
      {"stalls", {200, "{\"version\":", 100, true}, "update_timed_out"},
  };
  // The stalling case sends part of a JSON body, announces 100 more bytes and then falls silent,
  // so the silence timeout ends the check.
  for (auto& c : cases) {
    server.set("/latest.json", c.answer);
    auto found = check_for_update(config, "0.1.0", 5s);
    ASSERT_FALSE(found.ok()) << c.name;
    EXPECT_EQ(found.error(), c.code) << c.name;
  }
  // Plain HTTP to a host other than loopback is refused before any request.
  config.manifest_url = "http://updates.example.org/latest.json";
  EXPECT_EQ(check_for_update(config, "0.1.0", 5s).error(), "update_address_insecure");
  config.manifest_url = "";
  EXPECT_EQ(check_for_update(config, "0.1.0", 5s).error(), "update_not_configured");
}

TEST_F(UpdaterTest, InstallReplacesThePackageAfterAFullSignedDownload) {
  server.set("/pkg", {200, package});
  Seen seen;
  // key.sign hashes the bytes in the prehashed form, so this signature matches exactly the 4016
  // bytes served.
  auto done = install(update_signed(key.sign(package)), seen);
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_EQ(read_all(installed), package);
  EXPECT_EQ(fs::status(installed).permissions() & fs::perms::all, fs::perms(0755));
  EXPECT_EQ(seen.started, 1);
  // The server sends a Content-Length, so started receives the full size and the progress chunks
  // add up to it.
  EXPECT_EQ(seen.announced, package.size());
  EXPECT_EQ(seen.received, package.size());
  EXPECT_EQ(seen.finished, 1);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(UpdaterTest, ARefusedInstallLeavesThePackageUntouched) {
  testing::SigningKey stranger;
  struct Case {
    const char* name;
    Answer answer;
    std::string signature;
    const char* code;
  } cases[] = {
      {"signed by another key", {200, package}, stranger.sign(package), "update_signature_invalid"},
      {"signature of other bytes", {200, package}, key.sign(package + "x"), "update_signature_invalid"},
      {"signature not a signature", {200, package}, "bm90IGEgc2lnbmF0dXJl", "update_signature_invalid"},
      {"cut short", {200, package.substr(0, 1000), package.size() - 1000}, key.sign(package),
       "update_download_incomplete"},
      {"stalls", {200, package.substr(0, 1000), package.size() - 1000, true}, key.sign(package), "update_timed_out"},
      {"gone", {404, "not here"}, key.sign(package), "update_unreachable"},
  };
  // The cut-short case announces 4016 bytes but sends 1000 and closes; the stalling case sends the
  // same 1000 and then nothing, so it ends on the silence timeout instead.
  for (auto& c : cases) {
    server.set("/pkg", c.answer);
    Seen seen;
    auto done = install(update_signed(c.signature), seen);
    ASSERT_FALSE(done.ok()) << c.name;
    EXPECT_EQ(done.error(), c.code) << c.name;
    EXPECT_EQ(read_all(installed), "the old program\n") << c.name;
    EXPECT_EQ(entries(), 1u) << c.name;
  }
}

TEST_F(UpdaterTest, InstallRefusesAnInsecureAddressOrBadKeyBeforeFetching) {
  server.set("/pkg", {200, package});
  Seen seen;
  AvailableUpdate insecure{"0.2.0", "http://updates.example.org/pkg", key.sign(package)};
  EXPECT_EQ(install(insecure, seen).error(), "update_address_insecure");
  config.public_key = "bm90IGEga2V5";
  EXPECT_EQ(install(update_signed(key.sign(package)), seen).error(), "update_key_invalid");
  // Both refusals come before any download begins, so started never ran.
  EXPECT_EQ(seen.started, 0);
  EXPECT_EQ(read_all(installed), "the old program\n");
}

// A disk that fills up during the download: the package's folder is a small tmpfs of its own
// (in a mount namespace of a child process, where the system allows one).
TEST_F(UpdaterTest, AFullDiskLeavesThePackageUntouched) {
  std::string big(256 * 1024, 'B');
  server.set("/pkg", {200, big});
  auto answer = marlune::testing::run_in_child([&]() -> std::string {
    // A private mount namespace lets the child mount a tmpfs without affecting the test process;
    // where that is not permitted the child answers skip.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "skip";
    fs::path small = fs::path(dir.path()) / "small";
    fs::create_directory(small);
    // The 128 KiB tmpfs cannot hold the 256 KiB package, so a write fails partway through the
    // download.
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=128k") != 0) return "skip";
    fs::path package = small / "Marlune.run";
    std::ofstream(package, std::ios::binary) << "the old program\n";
    auto done = download_and_install(config, {"0.2.0", server.url("/pkg"), key.sign(big)}, package, {});
    std::size_t entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(small)) ++entries;
    // The answer joins the result, the package bytes and the folder's entry count with '|', so one
    // comparison checks the error text, the old bytes and that nothing else was left.
    return (done.ok() ? std::string("installed") : done.error()) + "|" + read_all(package) + "|" +
           std::to_string(entries);
  });
  ASSERT_TRUE(answer);
  if (*answer == "skip") GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(*answer, "cannot write the update: No space left on device (os error 28)|the old program\n|1");
}

TEST(UpdaterConfig, EnvironmentOverridesTheBuiltInValues) {
  auto env = [](const char* name) -> const char* {
    std::string n = name;
    if (n == "MARLUNE_UPDATE_MANIFEST_URL") return "http://127.0.0.1:1/m.json";
    if (n == "MARLUNE_UPDATE_PUBLIC_KEY") return "KEY";
    if (n == "MARLUNE_UPDATE_SILENCE_MS") return "2500";
    return nullptr;
  };
  auto config = updater_config(env);
  EXPECT_EQ(config.manifest_url, "http://127.0.0.1:1/m.json");
  EXPECT_EQ(config.public_key, "KEY");
  EXPECT_EQ(config.silence_timeout, 2500ms);
  // An environment that answers nothing leaves the built-in 30000 ms silence timeout.
  auto defaults = updater_config([](const char*) -> const char* { return nullptr; });
  EXPECT_EQ(defaults.silence_timeout, 30000ms);
}

}  // namespace
}  // namespace marlune::updater
