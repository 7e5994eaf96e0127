/*
 * Converts UTF-8 text into file bytes for a named encoding. The six UTF spellings are handled
 * here, by copying the text or by writing UTF-16 code units. Every other name goes through the
 * WHATWG label table, where output_encoding turns some targets into UTF-8 and the remaining
 * targets go to encode_legacy.
 */
#include "text/text_encoder.h"

#include "text/legacy_codec.h"
#include "text/utf8.h"
#include "text/whatwg_encodings.h"

namespace marlune {
namespace {

// The error code for text that cannot be written: malformed UTF-8 here, and characters with no
// mapping in the legacy encoders.
constexpr const char* kUnrepresentable = "text_encoding_unrepresentable";

// Other means the name is not one of the six direct spellings and must be resolved as a label.
enum class Form { Utf8, Utf16LE, Utf16BE, Other };

// The six names written directly, compared after lower-casing only.
Form direct_form(std::string_view name) {
  // Only ASCII letters are folded and no whitespace is trimmed, so " utf-8" misses here and is
  // resolved as a label instead.
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower == "utf8" || lower == "utf-8") return Form::Utf8;
  if (lower == "utf16le" || lower == "utf-16le") return Form::Utf16LE;
  if (lower == "utf16be" || lower == "utf-16be") return Form::Utf16BE;
  return Form::Other;
}

// Example: unit 0xFEFF is written as FF FE when little_endian is set and as FE FF otherwise.
void put_unit(std::string& out, char16_t unit, bool little_endian) {
  char low = static_cast<char>(unit & 0xFF);
  char high = static_cast<char>(unit >> 8);
  if (little_endian) {
    out.push_back(low);
    out.push_back(high);
  } else {
    out.push_back(high);
    out.push_back(low);
  }
}

std::string encode_utf16(std::string_view utf8, bool little_endian, bool bom) {
  std::string out;
  // Each input byte yields at most two output bytes (a four-byte sequence becomes a four-byte
  // surrogate pair), and two more cover the BOM, so appending never outgrows the reservation.
  out.reserve(utf8.size() * 2 + 2);
  if (bom) put_unit(out, 0xFEFF, little_endian);
  for (std::size_t pos = 0; pos < utf8.size();) {
    // next_utf8 does no checking; encode_text validates the whole text before either UTF-16 call.
    char32_t cp = next_utf8(utf8, pos);
    if (cp < 0x10000) {
      put_unit(out, static_cast<char16_t>(cp), little_endian);
    } else {
      // Example: 0x10437 becomes 0x0437, then 0xD800 + 0x01 = 0xD801 and 0xDC00 + 0x37 = 0xDC37.
      cp -= 0x10000;
      put_unit(out, static_cast<char16_t>(0xD800 + (cp >> 10)), little_endian);
      put_unit(out, static_cast<char16_t>(0xDC00 + (cp & 0x3FF)), little_endian);
    }
  }
  return out;
}

}  // namespace

Result<std::string> encode_text(std::string_view utf8_text, const TextEncoding& encoding) {
  Form form = direct_form(encoding.name);
  const WhatwgEncoding* target = nullptr;
  // The name is checked before the text, so an unknown label fails as invalid even when the text
  // is malformed.
  if (form == Form::Other) {
    const WhatwgEncoding* named = encoding_for_label(encoding.name);
    if (!named) return error("text_encoding_invalid");
    target = &output_encoding(*named);
  }
  // Host text is UTF-8 by construction; text that is not cannot be written faithfully.
  if (!is_valid_utf8(utf8_text)) return error(kUnrepresentable);

  switch (form) {
    case Form::Utf8: {
      std::string out = encoding.bom ? "\xEF\xBB\xBF" : "";
      out.append(utf8_text);
      return out;
    }
    case Form::Utf16LE:
      return encode_utf16(utf8_text, true, encoding.bom);
    case Form::Utf16BE:
      return encode_utf16(utf8_text, false, encoding.bom);
    case Form::Other:
      break;
  }
  // A byte order mark belongs to the six direct names only.
  if (target->kind == EncodingKind::Utf8) return std::string(utf8_text);
  return encode_legacy(utf8_text, *target);
}

}  // namespace marlune
