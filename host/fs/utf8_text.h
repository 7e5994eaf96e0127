#pragma once
// Small UTF-8 helpers for names and texts that come from the file system or the page.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/utf8.h"  // is_valid_utf8

namespace marlune {

/// Bytes from the file system as text: each maximal invalid UTF-8 sequence becomes U+FFFD.
std::string lossy_utf8(std::string_view bytes);

/// The code points of valid UTF-8 text; none when `text` is not valid UTF-8.
std::optional<std::u32string> utf8_code_points(std::string_view text);

/// How many UTF-16 code units the UTF-8 text `text` takes: characters of one to three
/// bytes count 1, characters of four bytes 2.
std::size_t utf16_length(std::string_view text);

/// Length in bytes of the UTF-8 character that starts with `lead` (1 for a stray byte).
std::size_t utf8_char_length(unsigned char lead);

}  // namespace marlune
