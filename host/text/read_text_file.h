#pragma once
// Reading a document from disk: its text, the encoding it was in, and its identity.

#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"
#include "text/text_encoding.h"

namespace marlune {

struct TextFileContent {
  std::string content;
  TextEncoding encoding;
  std::optional<std::string> file_identity;  // null when the metadata was unreadable
};

Json to_json(const TextFileContent& file);

/// Reads and decodes the whole file. Fails with "file_not_found" when nothing is at
/// `path`, "text_encoding_invalid" when the bytes cannot be decoded, or the system's
/// text of any other failure (a folder gives the text of EISDIR), and "not_a_regular_file"
/// for a pipe, device or socket, which is refused without waiting on it.
Result<TextFileContent> read_text_file(const std::string& path);

/// The whole content of an open file; the system's text on failure.
Result<std::string> read_whole_file(int fd);

}  // namespace marlune
