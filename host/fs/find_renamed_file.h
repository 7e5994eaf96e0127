#pragma once
// Finding an open document again after another program renamed it within its folder.

#include <optional>
#include <string>

#include "core/result.h"

namespace marlune {

/// When nothing exists at `path` any more, the one regular file in the same folder whose
/// file identity is `identity`; none when something exists at `path`, when no file or
/// more than one file (hard links) has that identity, or when the folder is gone.
/// Fails with the system text when `path` or its folder cannot be examined.
Result<std::optional<std::string>> find_renamed_file(const std::string& path, const std::string& identity);

}  // namespace marlune
