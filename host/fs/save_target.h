#pragma once
// What a save really replaces: the file a symbolic link names rather than the link, and
// only a regular file the process may write.

#include <sys/stat.h>

#include <optional>
#include <string>

#include "core/result.h"

namespace marlune {

/// The answer for a symbolic link whose target does not exist.
inline constexpr const char* kLinkTargetMissing = "link_target_missing";

struct SaveTarget {
  /// The entry to replace: for a symbolic link the file it leads to (links resolved
  /// throughout), else the path as given.
  std::string path;
  /// The regular file there now; none when nothing is there yet (or a folder is, which
  /// the rename then refuses).
  std::optional<struct stat> existing;
};

/// Where a save of `path` goes. Fails `link_target_missing` for a dangling link, the
/// system text for a link loop, `not_a_regular_file` for a pipe, device or socket, and the
/// permission error for a file this process may not write (as the kernel decides it for
/// the process's effective identity, so root may write any file).
Result<SaveTarget> resolve_save_target(const std::string& path);

}  // namespace marlune
