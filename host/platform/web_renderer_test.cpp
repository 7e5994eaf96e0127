/*
 * Tests render node detection on temporary folders and the setting of
 * WEBKIT_DISABLE_DMABUF_RENDERER. A fixture clears the variable before each test and puts back
 * what the test found, since the code under test changes the process environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>

#include "platform/web_renderer.h"
#include "test_support.h"

namespace marlune {
namespace {

constexpr const char* kVariable = "WEBKIT_DISABLE_DMABUF_RENDERER";

// Keeps the variable as the test found it.
class WebRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied before unsetenv, which may free the string getenv returned.
    if (const char* value = std::getenv(kVariable)) saved_ = value;
    // Each test starts with the variable unset, since choose_web_renderer leaves any existing
    // value alone.
    unsetenv(kVariable);
  }
  void TearDown() override {
    if (saved_) setenv(kVariable, saved_->c_str(), 1);
    else unsetenv(kVariable);
  }
  std::string device_folder(std::initializer_list<const char*> nodes) {
    // Every call uses the same "dri" folder, so files from earlier calls in a test remain; the
    // sets given in FindsOnlyRenderNodes only grow, so its answers are unaffected.
    auto folder = dir_.path() / "dri";
    std::filesystem::create_directories(folder);
    // Writing one NUL byte creates the file; its content does not matter.
    for (const char* node : nodes) std::ofstream(folder / node).put('\0');
    return folder.string();
  }
  testing::TempDir dir_;
  std::optional<std::string> saved_;
};

TEST_F(WebRenderer, FindsOnlyRenderNodes) {
  EXPECT_FALSE(has_render_node((dir_.path() / "missing").string()));
  EXPECT_FALSE(has_render_node(device_folder({})));
  EXPECT_FALSE(has_render_node(device_folder({"card0"})));
  EXPECT_TRUE(has_render_node(device_folder({"card0", "renderD128"})));
}

TEST_F(WebRenderer, ChoosesTheOlderPathOnlyWithoutARenderNode) {
  choose_web_renderer(device_folder({"card0", "renderD128"}));
  // With a render node nothing is set.
  EXPECT_EQ(std::getenv(kVariable), nullptr);
  // A missing folder counts as no render node.
  choose_web_renderer((dir_.path() / "missing").string());
  ASSERT_NE(std::getenv(kVariable), nullptr);
  EXPECT_STREQ(std::getenv(kVariable), "1");
}

TEST_F(WebRenderer, KeepsTheUsersOwnChoice) {
  setenv(kVariable, "0", 1);
  choose_web_renderer((dir_.path() / "missing").string());
  EXPECT_STREQ(std::getenv(kVariable), "0");
}

}  // namespace
}  // namespace marlune
