#include "fs/save_target.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>

#include "core/system_error.h"
#include "text/regular_file.h"

namespace marlune {
namespace {

// The file a symbolic link finally leads to.
Result<std::string> link_target(const std::string& link) {
  std::unique_ptr<char, decltype(&free)> resolved(realpath(link.c_str(), nullptr), &free);
  if (resolved) return std::string(resolved.get());
  if (errno == ENOENT) return error(kLinkTargetMissing);
  return error(system_error_text(errno));
}

}  // namespace

Result<SaveTarget> resolve_save_target(const std::string& path) {
  SaveTarget target{path, std::nullopt};
  struct stat st;
  // Nothing there (or nothing that can be examined): a new file, whose creation reports
  // what is wrong with the path.
  if (lstat(path.c_str(), &st) != 0) return target;
  if (S_ISLNK(st.st_mode)) {
    auto resolved = link_target(path);
    if (!resolved) return error(resolved.error());
    target.path = std::move(resolved.value());
    if (stat(target.path.c_str(), &st) != 0) return error(system_error_text(errno));
  }
  if (S_ISDIR(st.st_mode)) return target;
  if (!S_ISREG(st.st_mode)) return error(kNotARegularFile);
  // The folder may allow the rename that replaces the file while the file itself is not
  // the user's to change; the file's own permission decides.
  if (faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) return error(system_error_text(errno));
  target.existing = st;
  return target;
}

}  // namespace marlune
