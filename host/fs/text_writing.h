#pragma once
// Saving documents and other files: text goes back in the encoding it was read in,
// optionally only when the file still holds the text the caller last saw.

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "text/text_encoding.h"

namespace marlune {

/// Encodes `content` in `encoding` (byte order mark included when asked for and the
/// encoding is a UTF one), checks the file against `expected_content` when given, and
/// replaces the file safely. Answers the file's identity afterwards, or none when it
/// cannot be read back. Failures, in the order they are checked: `text_encoding_invalid`,
/// `text_encoding_unrepresentable`, then with `expected_content` `file_not_found`, a
/// read failure's system text, `text_encoding_invalid` (undecodable disk bytes) or
/// `file_changed`, then the failures of `write_file_safely`.
Result<std::optional<std::string>> write_text_file(const std::string& path, std::string_view content,
                                                   const TextEncoding& encoding,
                                                   const std::optional<std::string>& expected_content);

/// Replaces the file safely with `content` as UTF-8, without byte order mark or check.
Result<void> write_file(const std::string& path, std::string_view content);

/// Creates a new file holding `data` (and its folder chain); never replaces anything:
/// fails `file_exists` when the path is taken. A failed write removes the new file.
Result<void> write_binary(const std::string& path, std::string_view data);

}  // namespace marlune
