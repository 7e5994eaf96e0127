#pragma once
// Where a save dialog starts when the page proposes no folder of its own.

#include <functional>
#include <optional>
#include <string>

namespace marlune {

/// The user's documents folder (as the desktop's user folders name it) when it is known and
/// is a folder, else the home folder: never the program's working folder.
std::string default_save_folder(const std::optional<std::string>& documents_folder, const std::string& home,
                                const std::function<bool(const std::string&)>& is_folder);

}  // namespace marlune
