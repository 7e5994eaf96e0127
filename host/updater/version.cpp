/*
 * Parses release version texts into three numbers and an optional pre-release, and orders two of
 * them. Numbers are compared first, then a release ranks above its own pre-releases, then
 * pre-release identifiers are compared one by one.
 */
#include "updater/version.h"

#include <charconv>

namespace marlune::updater {
namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Pre-release identifiers compare one by one: numbers as numbers and below words.
int compare_pre_release(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    auto cut = [](std::string_view& s) {
      auto dot = s.find('.');
      std::string_view part = s.substr(0, dot);
      s = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
      return part;
    };
    std::string_view x = cut(a), y = cut(b);
    bool nx = all_digits(x), ny = all_digits(y);
    if (nx && ny) {
      // Digit strings of equal length compare correctly as text at the check below, so only a
      // length difference is decided here: "10" is over "9" although '1' < '9'.
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    } else if (nx != ny) {
      return nx ? -1 : 1;
    }
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.empty() && b.empty()) return 0;
  // When all shared identifiers match, the side with more identifiers is later, so beta.1 comes
  // after beta.
  return a.empty() ? -1 : 1;
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
  Version v;
  auto plus = text.find('+');  // build metadata does not order versions
  text = text.substr(0, plus);
  auto dash = text.find('-');
  if (dash != std::string_view::npos) {
    v.pre_release = std::string(text.substr(dash + 1));
    if (v.pre_release.empty()) return std::nullopt;
    text = text.substr(0, dash);
  }
  while (true) {
    auto dot = text.find('.');
    std::string_view part = text.substr(0, dot);
    // Empty parts are refused, so 1..2 fails. At most nine digits keep every number within
    // unsigned long, which is why the result of from_chars is not checked.
    if (!all_digits(part) || part.size() > 9) return std::nullopt;
    unsigned long n = 0;
    std::from_chars(part.data(), part.data() + part.size(), n);
    v.numbers.push_back(n);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  if (v.numbers.size() != 3) return std::nullopt;
  return v;
}

bool is_newer(const Version& candidate, const Version& current) {
  if (candidate.numbers != current.numbers) return candidate.numbers > current.numbers;
  if (candidate.pre_release.empty() || current.pre_release.empty())
    return candidate.pre_release.empty() && !current.pre_release.empty();
  return compare_pre_release(candidate.pre_release, current.pre_release) > 0;
}

}  // namespace marlune::updater
