#pragma once
// The Markdown files of a workspace, in the order quick open and the workspace search
// take them: each workspace folder in turn, walked breadth first as the file tree lists
// it, then the recent files.

#include <string>
#include <string_view>
#include <vector>

namespace marlune {

/// Whether `name` ends in ".md" or ".markdown", in any case.
bool is_markdown_name(std::string_view name);

/// The last segment of `path` (the whole path when it has no "/").
std::string_view base_name(std::string_view path);

/// For each folder of `folders`, the Markdown files of a breadth-first walk (a folder's
/// own files in listing order, then its sub-folders' files level by level; folders whose
/// names begin with "." are not entered, folders that cannot be listed are skipped); then
/// the Markdown paths of `recent`. Each path appears once, at its first occurrence.
std::vector<std::string> markdown_candidates(const std::vector<std::string>& folders,
                                             const std::vector<std::string>& recent);

}  // namespace marlune
