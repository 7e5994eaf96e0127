/*
 * Keeps the one table of dialog filters, finds a filter in it by name, and builds for an extension
 * a glob that matches it in either letter case.
 */
#include "platform/file_filters.h"

#include <cctype>

namespace marlune {

const std::vector<FileFilter>& dialog_filters() {
  // Built once on first use and kept for the program's life, so the pointers find_dialog_filter
  // returns stay valid.
  static const std::vector<FileFilter> filters{
      {"Markdown", {"md", "markdown", "txt"}},
      {"HTML", {"html"}},
      {"PDF", {"pdf"}},
      {"Image", {"png", "jpg", "jpeg", "gif", "webp", "svg"}},
      {"CSS", {"css"}},
  };
  return filters;
}

const FileFilter* find_dialog_filter(std::string_view name) {
  for (const auto& filter : dialog_filters())
    if (filter.name == name) return &filter;
  return nullptr;
}

std::string case_insensitive_glob(std::string_view extension) {
  std::string glob = "*.";
  for (unsigned char c : extension) {
    // Each letter becomes a bracket pair, e.g. 'd' → "[dD]"; the byte is unsigned so values above
    // 127 never reach isalpha as negatives.
    if (std::isalpha(c)) {
      glob += '[';
      glob += static_cast<char>(std::tolower(c));
      glob += static_cast<char>(std::toupper(c));
      glob += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      glob += '\\';  // a literal, not a wildcard
      glob += static_cast<char>(c);
    } else {
      glob += static_cast<char>(c);
    }
  }
  return glob;
}

}  // namespace marlune
