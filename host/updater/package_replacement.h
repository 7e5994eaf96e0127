#pragma once
// Replacing the installed package without ever leaving a half-written one: the new bytes
// go to a temporary sibling in the same folder, which is synced, given the old file's
// permissions and renamed over it in one step. Until `commit` succeeds the installed file
// is untouched, and a replacement dropped before then removes its temporary file.

#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"

namespace marlune::updater {

class PackageReplacement {
 public:
  /// Starts replacing `target` (an existing regular file; a symbolic link is followed, so
  /// the file it names is replaced and the link stays).
  static Result<std::unique_ptr<PackageReplacement>> begin(const std::string& target);
  ~PackageReplacement();

  Result<void> write(std::string_view bytes);
  /// Syncs the new file, gives it the old one's mode and renames it over the old one.
  Result<void> commit();

  const std::string& temporary_path() const { return temp_path_; }

 private:
  PackageReplacement(std::string target, std::string temp_path, int fd, unsigned mode)
      : target_(std::move(target)), temp_path_(std::move(temp_path)), fd_(fd), mode_(mode) {}

  std::string target_;
  std::string temp_path_;
  int fd_;
  unsigned mode_;
  bool committed_ = false;
};

}  // namespace marlune::updater
