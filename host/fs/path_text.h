#pragma once
// Paths as the commands receive them: plain strings, taken apart by their text alone
// (no file-system access). Components are separated by "/"; empty and "." components
// in the middle or at the end do not count, so "a//b/." names the same entry as "a/b".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlune {

/// The path's components: "/" first for an absolute path, a leading "." kept, later
/// "." and empty components dropped ("/a//b/." gives "/", "a", "b").
std::vector<std::string_view> path_components(std::string_view path);

/// The last component when it is an ordinary name; none for "", "/", "." or a path
/// ending in "..".
std::optional<std::string> path_file_name(std::string_view path);

/// The path without its last component ("/a/b" gives "/a", "a" gives ""); none for ""
/// and "/".
std::optional<std::string> path_parent(std::string_view path);

/// `folder` joined with `name`, with one "/" between them; `folder` "" gives `name`.
std::string path_join(std::string_view folder, std::string_view name);

/// Whether two paths have the same components (redundant separators do not matter).
bool same_path(std::string_view a, std::string_view b);

}  // namespace marlune
