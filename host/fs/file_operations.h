#pragma once
// Creating, renaming and removing entries of the file tree, with the names the user typed.

#include <string>
#include <string_view>

#include "core/result.h"

namespace marlune {

/// Creates the folder `name` in `parent_dir` (not its ancestors). Fails
/// `invalid_file_name`, `parent_directory_missing`, `directory_exists` or the system text.
Result<void> create_dir(const std::string& parent_dir, const std::string& name);

/// Creates the new file `name` in `parent_dir` holding `content` as UTF-8, synced.
/// Fails `invalid_file_name`, `parent_directory_missing`, `file_exists` (also when the
/// name is taken at the moment of creation) or the system text; a failed write leaves
/// the new file in place.
Result<void> create_file(const std::string& parent_dir, const std::string& name, std::string_view content);

/// Gives the file or folder at `old_path` the name `new_name` in the same folder; never
/// replaces an existing entry (`file_exists`). Also fails `parent_directory_missing`,
/// `invalid_file_name` or the system text.
Result<void> rename_path(const std::string& old_path, const std::string& new_name);

/// Deletes a file, a link (not its target) or a folder with everything in it, for good.
/// A failure part-way leaves what was not yet deleted and answers the system text.
Result<void> remove_path(const std::string& path);

/// Renames `from` to `to` unless something exists at `to` (EEXIST then). Where the file
/// system cannot refuse to replace, falls back to a plain rename.
int rename_no_replace(const std::string& from, const std::string& to);

}  // namespace marlune
