#pragma once
// Copying and moving files between folders. No command overwrites by accident: each says
// what it does when the name is taken (a numbered name, a refusal, or a safe replacement).

#include <string>

#include "core/result.h"

namespace marlune {

/// How many numbered names ("name (n).ext") a copy may try.
inline constexpr unsigned kMaxNumberedName = 9999;

/// A free path in `dest_dir` for a copy of `src`: its own name when free and not `src`
/// itself, else the first free numbered name. Fails `invalid_source_file` when `src` has
/// no file name, `destination_name_exhausted` when every numbered name is taken.
Result<std::string> available_destination(const std::string& dest_dir, const std::string& src,
                                          unsigned max_number = kMaxNumberedName);

/// Copies the bytes of `src` into the new file `dest` (in the kernel where it can) with
/// `src`'s permission bits, synced. Fails `file_exists` when `dest` is taken, or the
/// system text; a failed copy is deleted.
Result<void> copy_file_without_overwrite(const std::string& src, const std::string& dest);

/// Copies `src` into `dest_dir` under a free name; answers the copy's path.
Result<std::string> copy_file_to_dir(const std::string& src, const std::string& dest_dir);

/// Copies `src` into `dest_dir` under its own name, failing `file_exists` when taken.
Result<std::string> copy_file_to_dir_strict(const std::string& src, const std::string& dest_dir);

/// Copies `src` into `dest_dir` under its own name, replacing a file there safely (through
/// a temporary sibling); fails `invalid_source_file` when that would replace `src` itself.
Result<std::string> copy_file_to_dir_overwrite(const std::string& src, const std::string& dest_dir);

/// Moves `src` into `dest_dir` under a free name: a rename, or across file systems a copy
/// followed by deleting `src`. Answers the new path; on failure `src` stays where it was.
Result<std::string> move_file_to_dir(const std::string& src, const std::string& dest_dir);

}  // namespace marlune
