/*
 * Wraps POSIX calls for owned descriptors, whole reads and writes, folder-chain creation and
 * existence checks, and turns errno into Result errors through last_system_error. Open, read and
 * write each retry on EINTR, and open_file adds O_CLOEXEC to the flags the caller passes. UniqueFd
 * owns one descriptor at a time. Release hands it out and leaves -1, and reset and close also end
 * at -1, so the destructor that runs later closes nothing a second time.
 */
#include "fs/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/system_error.h"
#include "fs/path_text.h"
#include "text/file_identity.h"
#include "text/regular_file.h"

namespace marlune {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Guards against self-move, where reset would close the very descriptor that release then hands
  // back.
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

void UniqueFd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Result<void> UniqueFd::close() {
  int fd = release();
  // The descriptor is released before closing, so the object is empty even when close fails; EINTR
  // counts as success and the close is not retried.
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return last_system_error();
  return {};
}

Error last_system_error() { return error(system_error_text(errno)); }

OpenResult open_file(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {UniqueFd(), errno};
  return {UniqueFd(fd), 0};
}

Result<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_system_error();
    }
    // Short writes are expected: 10 bytes written 4 at a time leaves 6 for the next pass, and so
    // on until the view is empty.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Result<std::string> read_all(int fd) {
  std::string out;
  struct stat st;
  // Reserves only for a regular file of known size; a pipe or an empty file grows the string as
  // chunks arrive.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    out.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_system_error();
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

Result<void> create_folder_chain(const std::string& folder) {
  if (folder.empty()) return {};
  struct stat st;
  if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
  if (mkdir(folder.c_str(), 0777) == 0) return {};
  int first = errno;
  // Only ENOENT, a missing ancestor, leads to recursion on the parent. For a/b/c with no a, this
  // creates a, then a/b, then a/b/c. A parent that is empty or equal to the folder stops the
  // climb.
  if (first == ENOENT) {
    auto parent = path_parent(folder);
    if (parent && !parent->empty() && *parent != folder) {
      if (auto made = create_folder_chain(*parent); !made) return made;
      if (mkdir(folder.c_str(), 0777) == 0) return {};
      first = errno;
    }
  }
  // Someone else may have created it meanwhile.
  if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
  // Answers the errno of the latest mkdir, not of the final stat.
  return error(system_error_text(first));
}

std::optional<std::string> read_file_identity(const std::string& path) {
  auto opened = open_regular_file(path);
  if (!opened.ok()) return std::nullopt;
  // Taken over so the descriptor is closed on every return path below.
  UniqueFd file(opened.fd);
  struct stat st;
  if (fstat(file.get(), &st) != 0) return std::nullopt;
  return format_file_identity(st.st_dev, st.st_ino);
}

bool entry_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace marlune
