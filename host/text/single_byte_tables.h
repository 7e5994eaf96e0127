#pragma once
// Tables of the single-byte legacy encodings: bytes 0x00 to 0x7F are ASCII, bytes
// 0x80 to 0xFF map through a 128-entry table. The tables are read once from ICU's
// converters and patched where the WHATWG indexes differ from them.

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "text/whatwg_encodings.h"

namespace marlune {

struct SingleByteTable {
  /// The code point of byte 0x80 + i, or 0 where the byte is not defined.
  std::array<char32_t, 128> high{};
  /// The UTF-8 form of each high byte, for fast decoding (length 0: undefined).
  std::array<std::array<char, 4>, 128> utf8{};
  std::array<std::uint8_t, 128> utf8_length{};
  /// Code point to byte, for encoding; the lowest byte wins where two map alike.
  std::unordered_map<char32_t, unsigned char> to_byte;
};

/// The table of a single-byte encoding (kind SingleByte); built on first use, then
/// shared. Never null for a SingleByte encoding.
const SingleByteTable& single_byte_table(const WhatwgEncoding& encoding);

}  // namespace marlune
