/*
 * Tests the strict Base64 decoder with a table of accepted and refused inputs, then the RGBA check
 * with one image that fits and several that do not, each refusal matched by a piece of its
 * message.
 */
#include <gtest/gtest.h>

#include "platform/rgba_image.h"

namespace marlune {
namespace {

struct Base64Case {
  const char* text;
  std::optional<std::vector<std::uint8_t>> bytes;
};

class Base64 : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64, DecodesStrictly) { EXPECT_EQ(decode_base64(GetParam().text), GetParam().bytes) << GetParam().text; }

using Bytes = std::vector<std::uint8_t>;
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64,
    ::testing::Values(Base64Case{"", Bytes{}}, Base64Case{"TWFu", Bytes{'M', 'a', 'n'}},
                      Base64Case{"TWE=", Bytes{'M', 'a'}}, Base64Case{"TWE", Bytes{'M', 'a'}},
                      Base64Case{"TQ==", Bytes{'M'}}, Base64Case{"/+8A", Bytes{0xff, 0xef, 0x00}},
                      Base64Case{"TW\nFu", std::nullopt}, Base64Case{"TWFu!", std::nullopt},
                      Base64Case{"T", std::nullopt}, Base64Case{"TQ=", std::nullopt}, Base64Case{"T===", std::nullopt},
                      Base64Case{"-_8A", std::nullopt}));

TEST(RgbaImage, AcceptsExactlyWidthTimesHeightPixels) {
  // 2 × 1: one red and one half-transparent blue pixel.
  auto image = decode_rgba_image(2, 1, "/wAA/wAA/4A=");
  // ASSERT stops the test before image-> is read from a failed result.
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 1);
  EXPECT_EQ(image->pixels, (Bytes{0xff, 0, 0, 0xff, 0, 0, 0xff, 0x80}));
}

struct BadImage {
  std::int64_t width, height;
  const char* base64;
  const char* message;
};

class RgbaImageRefused : public ::testing::TestWithParam<BadImage> {};

TEST_P(RgbaImageRefused, WithAClearReason) {
  auto image = decode_rgba_image(GetParam().width, GetParam().height, GetParam().base64);
  ASSERT_FALSE(image.ok());
  // A substring match, so only the key words of each message are pinned.
  EXPECT_NE(image.error().find(GetParam().message), std::string::npos) << image.error();
}

INSTANTIATE_TEST_SUITE_P(Cases, RgbaImageRefused,
                         ::testing::Values(BadImage{2, 1, "/wAA/w==", "needs 8"}, BadImage{1, 1, "/wAA/wAA", "needs 4"},
                                           BadImage{0, 1, "", "out of range"}, BadImage{1, -3, "", "out of range"},
                                           BadImage{40000, 1, "", "out of range"},
                                           BadImage{1, 1, "not base64!", "not valid Base64"}));

}  // namespace
}  // namespace marlune
