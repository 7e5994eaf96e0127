#pragma once
// Turning a file's bytes into text: byte order marks, UTF-8, and legacy encodings
// found by the charset detector.

#include <string>
#include <string_view>

#include "core/result.h"
#include "text/text_encoding.h"

namespace marlune {

struct DecodedText {
  std::string text;  // UTF-8, without the byte order mark; line endings as in the file
  TextEncoding encoding;
};

/// Decodes a whole file: a UTF-8 or UTF-16 byte order mark decides first, then valid
/// UTF-8, then the detected legacy encoding. Fails with "text_encoding_invalid" when
/// the chosen encoding cannot decode every byte.
Result<DecodedText> decode_text_bytes(std::string_view bytes);

/// The same, taking ownership of the bytes so that UTF-8 files are not copied.
Result<DecodedText> decode_text_bytes(std::string&& bytes);

/// UTF-16 code units in the given byte order (no byte order mark) to text. Fails with
/// "text_encoding_invalid" for an odd byte count or an unpaired surrogate.
Result<std::string> decode_utf16(std::string_view bytes, bool little_endian);

}  // namespace marlune
