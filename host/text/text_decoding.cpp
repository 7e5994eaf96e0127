/*
 * Decodes a whole file's bytes into UTF-8 text by trying rules in a fixed order: a UTF-8 BOM, the
 * UTF-16 little- and big-endian BOMs, plain valid UTF-8, and last the charset detector. The first
 * rule that matches decides, and a failure under it is final rather than falling through to the
 * next. The overload taking an rvalue string lets both UTF-8 paths move the caller's buffer into
 * the result instead of copying it.
 */
#include "text/text_decoding.h"

#include "text/charset_detector.h"
#include "text/utf8.h"

namespace marlune {
namespace {

constexpr const char* kInvalid = "text_encoding_invalid";

bool starts_with(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

// `owned`, when given, holds the same bytes as `bytes` and may be taken over.
Result<DecodedText> decode(std::string_view bytes, std::string* owned) {
  if (starts_with(bytes, "\xEF\xBB\xBF")) {
    std::string_view rest = bytes.substr(3);
    // Only the bytes after the mark are checked, so a second mark stays in the text.
    if (!is_valid_utf8(rest)) return error(kInvalid);
    std::string text;
    if (owned) {
      owned->erase(0, 3);
      text = std::move(*owned);
    } else {
      text.assign(rest);
    }
    return DecodedText{std::move(text), {"UTF-8", true}};
  }
  if (starts_with(bytes, "\xFF\xFE")) {
    auto text = decode_utf16(bytes.substr(2), true);
    if (!text) return error(text.error());
    return DecodedText{std::move(text).value(), {"UTF-16LE", true}};
  }
  if (starts_with(bytes, "\xFE\xFF")) {
    auto text = decode_utf16(bytes.substr(2), false);
    if (!text) return error(text.error());
    return DecodedText{std::move(text).value(), {"UTF-16BE", true}};
  }
  if (is_valid_utf8(bytes)) {
    // Valid UTF-8 wins even when it holds NUL bytes, so UTF-16 without a BOM comes back as UTF-8.
    std::string text = owned ? std::move(*owned) : std::string(bytes);
    return DecodedText{std::move(text), {"UTF-8", false}};
  }
  auto detected = detect_and_decode(bytes);
  if (!detected) return error(kInvalid);
  return DecodedText{std::move(detected->text), {std::string(detected->encoding->name), false}};
}

}  // namespace

Result<DecodedText> decode_text_bytes(std::string_view bytes) { return decode(bytes, nullptr); }

Result<DecodedText> decode_text_bytes(std::string&& bytes) {
  std::string owned = std::move(bytes);
  // The view passed as bytes points into owned; decode reads it before moving owned out and does
  // not use it afterwards.
  return decode(owned, &owned);
}

Result<std::string> decode_utf16(std::string_view bytes, bool little_endian) {
  if (bytes.size() % 2 != 0) return error(kInvalid);
  std::string out;
  // A unit outside a pair becomes at most three UTF-8 bytes, 1.5 per input byte; a four-byte pair
  // becomes four.
  out.reserve(bytes.size() + bytes.size() / 2);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t count = bytes.size() / 2;
  auto unit = [&](std::size_t i) -> char16_t {
    return little_endian ? static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8))
                         : static_cast<char16_t>((p[2 * i] << 8) | p[2 * i + 1]);
  };
  for (std::size_t i = 0; i < count; ++i) {
    char16_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 == count) return error(kInvalid);
      char16_t low = unit(i + 1);
      if (low < 0xDC00 || low > 0xDFFF) return error(kInvalid);
      // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      append_utf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return error(kInvalid);
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

}  // namespace marlune
