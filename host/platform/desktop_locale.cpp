#include "platform/desktop_locale.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace marlune {
namespace {

// "zh_CN.UTF-8@latin" → "zh-CN"
std::string locale_tag(std::string_view value) {
  // "en_US@euro" becomes "en-US"; a value that is only ".UTF-8" becomes empty.
  value = value.substr(0, value.find_first_of(".@"));
  std::string tag(value);
  std::replace(tag.begin(), tag.end(), '_', '-');
  return tag;
}

// LANGUAGE is a priority list ("zh_CN:en_US"); its first non-empty entry counts.
std::string_view first_entry(std::string_view list) {
  // "::fr_FR:en" gives "fr_FR" because empty entries are skipped; a list of nothing but colons
  // gives an empty view.
  while (!list.empty()) {
    auto end = list.find(':');
    auto entry = list.substr(0, end);
    if (!entry.empty()) return entry;
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return {};
}

}  // namespace

std::optional<std::string> desktop_locale(const EnvironmentReader& read_env) {
  constexpr std::array<const char*, 4> kVariables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  for (const char* name : kVariables) {
    const char* value = read_env(name);
    if (!value) continue;
    // Only LANGUAGE is split on ':'.
    std::string_view text = name == std::string_view("LANGUAGE") ? first_entry(value) : std::string_view(value);
    std::string tag = locale_tag(text);
    // An empty tag moves on to the next variable, so LANGUAGE=":" falls through to LC_ALL.
    if (!tag.empty()) return tag;
  }
  return std::nullopt;
}

}  // namespace marlune
