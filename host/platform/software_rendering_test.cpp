/*
 * Tests the render node search on a temporary folder filled with empty files named like device
 * nodes, and the software decision on a table of switch values and render node states.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/software_rendering.h"
#include "test_support.h"

namespace marlune {
namespace {

// Creates an empty file; chmod follows because the mode given to open is reduced by the umask.
void touch(const std::string& path, mode_t mode) {
  int fd = open(path.c_str(), O_CREAT | O_WRONLY, mode);
  // An ASSERT failure here returns from this helper only, not from the calling test.
  ASSERT_GE(fd, 0);
  close(fd);
  chmod(path.c_str(), mode);
}

TEST(GpuRenderNode, FoundOnlyAmongRenderNodes) {
  marlune::testing::TempDir dri;
  EXPECT_FALSE(has_gpu_render_node(dri.path().string()));
  touch(dri.file("card0"), 0666);  // a display node is no render node
  EXPECT_FALSE(has_gpu_render_node(dri.path().string()));
  // Mode 0666 lets the access check pass for the user running the test.
  touch(dri.file("renderD128"), 0666);
  EXPECT_TRUE(has_gpu_render_node(dri.path().string()));
}

TEST(GpuRenderNode, MissingFolderMeansNone) {
  // A folder that cannot be opened gives false rather than an error.
  EXPECT_FALSE(has_gpu_render_node("/nonexistent/dri"));
}

struct SoftwareCase {
  const char* what;
  const char* always_software;
  bool render_node;
  bool expected;
};

class SoftwareRendering : public ::testing::TestWithParam<SoftwareCase> {};

TEST_P(SoftwareRendering, FollowsTheRenderNodeAndMesasSwitch) {
  const auto& c = GetParam();
  EXPECT_EQ(software_rendering(c.always_software, c.render_node), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoftwareRendering,
    ::testing::Values(SoftwareCase{"gpu", nullptr, true, false}, SoftwareCase{"no_render_node", nullptr, false, true},
                    SoftwareCase{"forced_1", "1", true, true}, SoftwareCase{"forced_true", "TRUE", true, true},
                    SoftwareCase{"forced_yes", "yes", true, true}, SoftwareCase{"not_forced_0", "0", true, false},
                    SoftwareCase{"not_forced_empty", "", true, false}, SoftwareCase{"not_forced_false", "false", true, false}),
    [](const ::testing::TestParamInfo<SoftwareCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace marlune
