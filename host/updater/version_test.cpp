/*
 * Table-driven checks that parse_version accepts or refuses texts and that is_newer orders pairs
 * of releases and pre-releases.
 */
#include "updater/version.h"

#include <gtest/gtest.h>

namespace marlune::updater {
namespace {

TEST(Version, OrdersReleasesAndPreReleases) {
  struct Case {
    const char *candidate, *current;
    bool newer;
  } cases[] = {
      {"0.2.0", "0.1.0", true},       {"0.1.0", "0.1.0", false},       {"0.1.0", "0.2.0", false},
      {"0.10.0", "0.9.9", true},      {"1.0.0", "0.99.99", true},      {"v0.1.1", "0.1.0", true},
      {"0.2.0", "0.2.0-beta.1", true}, {"0.2.0-beta.1", "0.2.0", false}, {"0.2.0-beta.10", "0.2.0-beta.9", true},
      {"0.2.0-rc.1", "0.2.0-beta.2", true}, {"0.2.0-beta", "0.2.0-beta.1", false}, {"0.1.0+build.5", "0.1.0", false},
  };
  for (const auto& c : cases) {
    auto a = parse_version(c.candidate), b = parse_version(c.current);
    // Every table entry must parse; a failed parse stops the test instead of dereferencing an
    // empty optional.
    ASSERT_TRUE(a && b) << c.candidate << " " << c.current;
    EXPECT_EQ(is_newer(*a, *b), c.newer) << c.candidate << " over " << c.current;
  }
}

TEST(Version, RefusesWhatIsNotAVersion) {
  // Wrong counts of numbers, empty or non-digit parts, an empty pre-release, a leading dash and a
  // trailing space must each give nullopt.
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "1.2.x", "a.b.c", "1..2", "1.2.3-", "-1.2.3", "1.2.3 "})
    EXPECT_FALSE(parse_version(text)) << text;
}

}  // namespace
}  // namespace marlune::updater
