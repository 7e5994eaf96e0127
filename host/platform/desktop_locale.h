#pragma once
// The desktop's language as the environment names it, for the interface to start in.

#include <functional>
#include <optional>
#include <string>

namespace marlune {

/// Reads one environment variable: its value, or null when it is not set.
using EnvironmentReader = std::function<const char*(const char*)>;

/// The desktop's locale as a tag ("zh-CN", "en-US", "C"): from the first of LANGUAGE (its
/// first entry), LC_ALL, LC_MESSAGES and LANG that is set and not empty, with the character
/// set and modifier dropped and "_" written "-". Nothing when none of them says anything.
std::optional<std::string> desktop_locale(const EnvironmentReader& read_env);

}  // namespace marlune
