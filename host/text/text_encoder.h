#pragma once
// Turning a document's text back into the bytes of its encoding, for saving.

#include <string>
#include <string_view>

#include "core/result.h"
#include "text/text_encoding.h"

namespace marlune {

/// The file bytes of UTF-8 text in `encoding`, with the byte order mark when
/// `encoding.bom` asks for one and the name is one of the UTF names (utf8, utf-8,
/// utf16le, utf-16le, utf16be, utf-16be, in any case). Any other name is looked up as
/// a WHATWG label. Fails with "text_encoding_invalid" for a name that is no label, and
/// "text_encoding_unrepresentable" when a character has no form in the encoding.
Result<std::string> encode_text(std::string_view utf8_text, const TextEncoding& encoding);

}  // namespace marlune
