#pragma once
// Between paths and URIs: what the opener launches, what the file manager is asked to
// show, and which files a drop from another program carries.

#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace marlune {

/// The local paths of a text/uri-list (one URI a line, CRLF or LF, "#" comments).
/// URIs that are not files on this machine (http:, a file URI naming another host,
/// malformed ones) are left out; percent escapes are decoded.
std::vector<std::string> local_paths_from_uri_list(std::string_view uri_list);

/// What the opener hands the desktop: a URL as given, a path as a file URI (a relative
/// path taken from the working folder). An empty target is an error.
Result<std::string> uri_for_target(std::string_view target);

/// The file URI of a path (made absolute first).
Result<std::string> file_uri_for_path(std::string_view path);

/// The folders holding these paths, each once, in the order first named.
std::vector<std::string> containing_folders(const std::vector<std::string>& paths);

}  // namespace marlune
