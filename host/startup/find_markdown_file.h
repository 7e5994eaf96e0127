#pragma once

#include <optional>
#include <string>
#include <vector>

namespace marlune {

/// The first argument after the program name whose ASCII-lower-cased text ends with
/// ".md", ".markdown" or ".txt", returned exactly as given.
std::optional<std::string> find_markdown_file(const std::vector<std::string>& argv);

}  // namespace marlune
