#pragma once
// The file-type filters of the open and save dialogs. The page names a filter; the host
// owns the table, so a page cannot widen what a dialog offers.

#include <string>
#include <string_view>
#include <vector>

namespace marlune {

struct FileFilter {
  std::string name;                     // shown in the dialog, e.g. "Markdown"
  std::vector<std::string> extensions;  // without the dot, lower case
};

/// Every filter, in a fixed order: Markdown, HTML, PDF, Image, CSS.
const std::vector<FileFilter>& dialog_filters();

/// The filter of this exact name, or null.
const FileFilter* find_dialog_filter(std::string_view name);

/// A glob matching the extension in any letter case ("md" → "*.[mM][dD]"), since file
/// names on Linux are case-sensitive and "NOTES.MD" is as much Markdown as "notes.md".
std::string case_insensitive_glob(std::string_view extension);

}  // namespace marlune
