#pragma once
// Plain POSIX file access with the error texts the commands answer: an owned file
// descriptor, whole reads and writes that survive interruptions and short transfers.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace marlune {

/// An open file descriptor, closed when dropped.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset();
  /// Closes now and reports the failure of the close itself (data a file system
  /// could not store may only show up here), as a system text.
  Result<void> close();

 private:
  int fd_ = -1;
};

/// The system text of the current `errno`.
Error last_system_error();

/// Opens `path` with `open(2)`; the failure carries `errno` for callers that tell
/// errors apart.
struct OpenResult {
  UniqueFd fd;
  int errnum = 0;
};
OpenResult open_file(const std::string& path, int flags, mode_t mode = 0666);

/// Writes all of `bytes` to `fd`.
Result<void> write_all(int fd, std::string_view bytes);

/// Reads `fd` to its end.
Result<std::string> read_all(int fd);

/// Creates `folder` and any missing ancestors (requested mode 0777); an existing
/// folder is fine. "" does nothing.
Result<void> create_folder_chain(const std::string& folder);

/// The file identity ("unix:DEV:INO") of the file at `path`, opened for reading;
/// none when it cannot be opened or examined.
std::optional<std::string> read_file_identity(const std::string& path);

/// Whether anything (a link included, even a dangling one) exists at `path`.
bool entry_exists(const std::string& path);

}  // namespace marlune
