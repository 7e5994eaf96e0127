#pragma once
// Opening a file that is to be read or written whole. Only regular files qualify: opening
// a named pipe waits for the other end, and reading a device may never end, so anything
// else is refused before it can hold up the caller.

#include <fcntl.h>

#include <string>

namespace marlune {

/// The answer for a pipe, device or socket where a file is wanted.
inline constexpr const char* kNotARegularFile = "not_a_regular_file";

/// An open descriptor of a regular file (the caller owns it), or why there is none.
struct RegularFileOpening {
  int fd = -1;
  int errnum = 0;            // the system's error number, EISDIR for a folder; 0 when not_regular
  bool not_regular = false;  // a pipe, device or socket

  bool ok() const { return fd >= 0; }
  /// The failure as commands answer it: `not_a_regular_file` or the system text.
  std::string failure() const;
};

/// Opens `path` (links followed) with `flags` (O_RDONLY or O_WRONLY) when it is a regular
/// file, without waiting: the entry is examined before it is opened, opened non-blocking,
/// and examined again through the descriptor in case it was swapped meanwhile. A folder
/// fails with EISDIR.
RegularFileOpening open_regular_file(const std::string& path, int flags = O_RDONLY);

}  // namespace marlune
