/*
 * Renders a device and inode pair as one identity string.
 */
#include "text/file_identity.h"

#include <cstdio>

namespace marlune {

std::string format_file_identity(std::uint64_t dev, std::uint64_t ino) {
  // At most 5 + 16 + 1 + 16 characters plus the terminator, so 64 bytes never truncate.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "unix:%llx:%llx", static_cast<unsigned long long>(dev),
                static_cast<unsigned long long>(ino));
  return buffer;
}

}  // namespace marlune
