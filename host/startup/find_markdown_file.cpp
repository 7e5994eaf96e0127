/*
 * Finds the first command-line argument that looks like a Markdown or text file, using a suffix
 * test that ignores ASCII case.
 */
#include "startup/find_markdown_file.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace marlune {
namespace {

bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  auto tail = text.substr(text.size() - suffix.size());
  return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
    // Only the argument's character is lower-cased, because every suffix is already lower case;
    // ".Md" therefore matches ".md".
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    return a == b;
  });
}

}  // namespace

std::optional<std::string> find_markdown_file(const std::vector<std::string>& argv) {
  constexpr std::array<std::string_view, 3> kExtensions = {".md", ".markdown", ".txt"};
  for (size_t i = 1; i < argv.size(); ++i) {
    for (auto ext : kExtensions)
      if (ends_with_ignoring_ascii_case(argv[i], ext)) return argv[i];
  }
  return std::nullopt;
}

}  // namespace marlune
