/*
 * Checks color_scheme_of against portal values in GVariant text form: plain, wrapped once and
 * twice, out of range, of the wrong integer type, a string, and null.
 */
#include "platform/desktop_appearance.h"

#include <gtest/gtest.h>

namespace marlune {
namespace {

struct Case {
  const char* text;  // a GVariant in text form
  std::optional<ColorScheme> expected;
};

class ColorSchemeOf : public testing::TestWithParam<Case> {};

TEST_P(ColorSchemeOf, ReadsThePortalValue) {
  // g_variant_parse returns a floating reference. Sinking it gives the test one real reference,
  // which the unref below frees.
  GVariant* value = g_variant_parse(nullptr, GetParam().text, nullptr, nullptr, nullptr);
  ASSERT_NE(value, nullptr) << GetParam().text;
  g_variant_ref_sink(value);
  EXPECT_EQ(color_scheme_of(value), GetParam().expected) << GetParam().text;
  g_variant_unref(value);
}

INSTANTIATE_TEST_SUITE_P(Answers, ColorSchemeOf,
                         testing::Values(Case{"uint32 0", ColorScheme::no_preference}, Case{"uint32 1", ColorScheme::dark},
                                         Case{"uint32 2", ColorScheme::light},
                                         // ReadOne's answer, and Read's, which wraps it once more
                                         Case{"<uint32 1>", ColorScheme::dark}, Case{"<<uint32 2>>", ColorScheme::light},
                                         Case{"uint32 3", std::nullopt}, Case{"int32 1", std::nullopt},
                                         Case{"<'dark'>", std::nullopt}));

TEST(ColorSchemeOfNothing, IsNothing) { EXPECT_EQ(color_scheme_of(nullptr), std::nullopt); }

}  // namespace
}  // namespace marlune
