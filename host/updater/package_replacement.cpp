/*
 * Swaps a new version in for the installed package file. begin resolves the target and opens a
 * temporary file beside it, write appends bytes to that file, and commit syncs it, sets the old
 * mode and renames it over the target. The destructor deletes the temporary file unless the rename
 * succeeded.
 */
#include "updater/package_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/system_error.h"

namespace marlune::updater {
namespace {

Error system_failure(const char* what, int errnum) {
  return error(std::string(what) + ": " + system_error_text(errnum));
}

std::string folder_of(const std::string& path) {
  // "/usr/bin/app" gives "/usr/bin", "/app" gives "/" and a bare name gives ".".
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Result<std::unique_ptr<PackageReplacement>> PackageReplacement::begin(const std::string& target) {
  char resolved[PATH_MAX];
  // Links are resolved so that the rename replaces the file they name, not the link.
  if (!realpath(target.c_str(), resolved)) return system_failure("cannot find the installed package", errno);
  struct stat st{};
  if (stat(resolved, &st) != 0) return system_failure("cannot read the installed package", errno);
  if (!S_ISREG(st.st_mode)) return error("the installed package is not a regular file");
  std::string real = resolved;
  std::string name = real.substr(real.rfind('/') + 1);
  // The same folder keeps the rename within one file system; mkostemp fills in the X's in place,
  // so pattern then holds the real path.
  std::string pattern = folder_of(real) + "/." + name + ".update-XXXXXX";
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return system_failure("cannot write next to the installed package", errno);
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type.
  return std::unique_ptr<PackageReplacement>(new PackageReplacement(real, pattern, fd, st.st_mode & 07777));
}

PackageReplacement::~PackageReplacement() {
  if (fd_ >= 0) close(fd_);
  if (!committed_) unlink(temp_path_.c_str());
}

Result<void> PackageReplacement::write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_failure("cannot write the update", errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Result<void> PackageReplacement::commit() {
  // The mode is set before the rename, so the target never appears with the temporary file's mode.
  if (fchmod(fd_, mode_) != 0) return system_failure("cannot set the update's permissions", errno);
  if (fsync(fd_) != 0) return system_failure("cannot write the update", errno);
  int fd = fd_;
  // Cleared before close, so the destructor cannot close the descriptor again even if close fails.
  fd_ = -1;
  if (close(fd) != 0) return system_failure("cannot write the update", errno);
  if (rename(temp_path_.c_str(), target_.c_str()) != 0)
    return system_failure("cannot replace the installed package", errno);
  // From here on the destructor leaves the path alone; a failed rename above still ends with the
  // temporary file removed.
  committed_ = true;
  // The rename is durable once the folder is synced; the new file is in place either way.
  int dir = open(folder_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return {};
}

}  // namespace marlune::updater
