#pragma once
// The file identity: names a file by device and inode, so it can be followed across
// renames.

#include <cstdint>
#include <string>

namespace marlune {

/// "unix:" + device + ":" + inode, both in lower-case hexadecimal.
std::string format_file_identity(std::uint64_t dev, std::uint64_t ino);

}  // namespace marlune
