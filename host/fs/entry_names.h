#pragma once
// The rules for names the user gives to new files and folders, and the numbered names
// ("report (2).md") that copies take when their name is in use.

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace marlune {

/// Whether `name` is a valid entry name: not empty, no surrounding white space, not "."
/// or "..", not ending in a space or ".", no control or reserved characters, one path
/// component, and not a reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9) before
/// its first ".". The rules keep names valid on every common desktop system.
bool is_valid_entry_name(std::string_view name);

/// `parent` joined with `name` after checking the name (`invalid_file_name`) and that
/// `parent` is an existing folder, following links (`parent_directory_missing`).
Result<std::string> entry_path(const std::string& parent, const std::string& name);

/// A file name split at its last ".": "notes.tar.gz" gives "notes.tar" and "gz". A leading
/// dot does not start an extension (".bashrc" has none); "name." has the empty extension.
struct FileNameParts {
  std::string stem;
  std::optional<std::string> extension;
};
FileNameParts split_file_name(std::string_view file_name);

/// The `n`th numbered name for copies of `file_name`: "stem (n).ext", or "stem (n)" without
/// an extension. A stem that is not valid UTF-8 becomes "file"; an extension that is not
/// valid UTF-8 is dropped.
std::string numbered_name(std::string_view file_name, unsigned n);

}  // namespace marlune
