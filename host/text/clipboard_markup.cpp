#include "text/clipboard_markup.h"

#include "text/text_decoding.h"
#include "text/utf8.h"

namespace marlune {

std::optional<std::string> clipboard_markup_text(std::string_view bytes) {
  std::string text;
  if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
    const bool little_endian = bytes[0] == '\xFF';
    auto body = bytes.substr(2);
    // An owner may end the data with a NUL code unit or a stray byte.
    if (body.size() % 2 == 1) body.remove_suffix(1);
    auto decoded = decode_utf16(body, little_endian);
    if (!decoded) return std::nullopt;
    text = std::move(decoded.value());
  } else {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (!is_valid_utf8(bytes)) return std::nullopt;
    text.assign(bytes);
  }
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace marlune
