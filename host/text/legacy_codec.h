#pragma once
// Conversion between UTF-8 text and the legacy encodings of the WHATWG Encoding
// Standard (single-byte and multi-byte), strict in both directions: nothing is ever
// replaced or dropped silently.

#include <string>
#include <string_view>

#include "core/result.h"
#include "text/whatwg_encodings.h"

namespace marlune {

/// Decodes `bytes` in a legacy encoding (kind SingleByte or MultiByte). Fails with
/// "text_encoding_invalid" at the first byte sequence the encoding does not define.
/// With `complete` false an unfinished sequence at the very end is left out instead,
/// for decoding a sample cut from a longer file.
Result<std::string> decode_legacy(std::string_view bytes, const WhatwgEncoding& encoding,
                                  bool complete = true);

/// Encodes UTF-8 text in a legacy encoding (kind SingleByte or MultiByte). Fails with
/// "text_encoding_unrepresentable" when a character has no form in it.
Result<std::string> encode_legacy(std::string_view utf8, const WhatwgEncoding& encoding);

}  // namespace marlune
