#pragma once
// Replacing a file safely: the new bytes go to a hidden temporary sibling in the same
// folder, are forced to disk, and the sibling is renamed over the target, so that the
// target always holds either its old or its complete new content.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"
#include "fs/file_io.h"

namespace marlune {

/// How many names `create_temporary_sibling` tries before giving up.
inline constexpr int kTemporaryNameAttempts = 128;

/// A temporary sibling just created, open for writing.
struct TemporarySibling {
  std::string path;
  UniqueFd file;
};

/// Creates "." + name + ".marlune-" + pid + "-" + counter + ".tmp" beside `target`
/// exclusively (requested mode 0666). Fails `parent_directory_missing` when the target
/// has no parent, `temporary_file_name_exhausted` when every attempt met an existing
/// path, or the system text of any other failure.
Result<TemporarySibling> create_temporary_sibling(const std::string& target,
                                                  int attempts = kTemporaryNameAttempts);

/// The counter value the next attempt to create a temporary sibling will take.
std::uint64_t peek_temporary_counter();

/// Renames `temporary` over `target`, atomically replacing it.
Result<void> replace_file(const std::string& temporary, const std::string& target);

/// Writes `bytes` to `target` through a synced temporary sibling and a rename, creating
/// the target's folder chain first. A symbolic link is followed: the file it names is
/// replaced (its sibling made beside it) and the link stays. A regular file being replaced
/// keeps its permission bits, and its owner and group where the process may set them; a
/// new one gets 0666 under the umask. A file with several names (hard links) is rewritten
/// in place once the complete copy is on disk, so that all names keep showing one file.
/// Refuses, before anything is written, what `resolve_save_target` refuses: a dangling
/// link, a pipe, device or socket, a file the process may not write. On failure the
/// target is untouched and no temporary sibling remains.
Result<void> write_file_safely(const std::string& target, std::string_view bytes);

}  // namespace marlune
