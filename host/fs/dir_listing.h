#pragma once
// One level of a folder, as the file tree shows it: folders first, then by name
// without regard to case.

#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace marlune {

/// `DirEntry`: the entry's name, its full path and whether it is a folder itself (a link
/// to a folder is not).
struct DirEntry {
  std::string name;
  std::string path;
  bool is_dir = false;
};

Json to_json(const DirEntry& entry);

/// Every entry of `path` (hidden ones included), folders before other entries, each
/// group ordered by the Unicode lower-cased names compared byte by byte; entries whose
/// lower-cased names are equal keep the system's order. Fails with the system text.
Result<std::vector<DirEntry>> list_dir(const std::string& path);

/// Full Unicode lower-casing, independent of the locale.
std::string unicode_lower(const std::string& text);

/// Whether `path` is a folder, following links; false on any failure.
bool is_directory(const std::string& path);

}  // namespace marlune
