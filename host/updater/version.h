#pragma once
// Version numbers as releases name them: "1.2.3", optionally with a leading "v" and a
// pre-release part ("1.3.0-beta.2"), which comes before the release of the same numbers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlune::updater {

struct Version {
  std::vector<unsigned long> numbers;  // major, minor, patch
  std::string pre_release;             // empty for a release
};

std::optional<Version> parse_version(std::string_view text);

/// Whether `candidate` is a later version than `current`.
bool is_newer(const Version& candidate, const Version& current);

}  // namespace marlune::updater
