/*
 * Checks the identity format: no zero padding, lower-case digits, and the full 64-bit range, where
 * all ones give sixteen f digits.
 */
#include "text/file_identity.h"

#include <gtest/gtest.h>

namespace marlune {
namespace {

TEST(FileIdentity, IsLowerCaseHexadecimalDeviceAndInode) {
  EXPECT_EQ(format_file_identity(0x803, 0x1a2b), "unix:803:1a2b");
  EXPECT_EQ(format_file_identity(0, 0), "unix:0:0");
  EXPECT_EQ(format_file_identity(0xFD00, 0xABCDEF0123456789ull), "unix:fd00:abcdef0123456789");
  EXPECT_EQ(format_file_identity(~0ull, 10), "unix:ffffffffffffffff:a");
}

}  // namespace
}  // namespace marlune
