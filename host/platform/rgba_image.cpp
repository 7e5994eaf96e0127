/*
 * Decodes Base64 text into bytes and checks that they are exactly width × height RGBA pixels
 * before they become an RgbaImage. The size is checked before anything is decoded, so an
 * out-of-range size is refused without looking at the pixels.
 */
#include "platform/rgba_image.h"

#include <string>

namespace marlune {
namespace {

// At this limit a full image is 32768 × 32768 × 4 = 2^32 bytes, which int64_t holds, and each side
// fits an int.
constexpr std::int64_t kMaxSide = 32768;

// Six-bit value of one character of the standard alphabet; -1 for anything else, including '-',
// '_', '=' and whitespace.
int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  // Padding is stripped only from a length that is a multiple of four, so "TQ=" keeps its '=' and
  // is refused as an unknown character.
  if (text.size() % 4 == 0 && !text.empty()) {
    // Up to two '=' at the very end.
    if (text.back() == '=') text.remove_suffix(1);
    if (!text.empty() && text.back() == '=') text.remove_suffix(1);
  }
  // One leftover character holds six bits, less than a byte, e.g. "T".
  if (text.size() % 4 == 1) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int v = sextet(c);
    if (v < 0) return std::nullopt;
    // Six bits per character; four characters make 24 bits, written out as three bytes.
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<std::uint8_t>(bits >> 16));
      out.push_back(static_cast<std::uint8_t>(bits >> 8));
      out.push_back(static_cast<std::uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // Two leftover characters give 12 bits, one byte and four dropped bits: "TQ" is 19 and 16, 19 <<
  // 6 | 16 = 0x4D0, and >> 4 gives 0x4D, 'M'.
  if (count == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
  // Three leftover characters give 18 bits, two bytes and two dropped bits, e.g. "TWE" → 'M', 'a'.
  if (count == 3) {
    out.push_back(static_cast<std::uint8_t>(bits >> 10));
    out.push_back(static_cast<std::uint8_t>(bits >> 2));
  }
  return out;
}

Result<RgbaImage> decode_rgba_image(std::int64_t width, std::int64_t height, std::string_view base64) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    return error("image size " + std::to_string(width) + " × " + std::to_string(height) +
                 " is out of range (1 to 32768 pixels a side)");
  auto pixels = decode_base64(base64);
  if (!pixels) return error("the image's pixels are not valid Base64");
  // Both sides are at most 32768 here, so the product cannot overflow; 2 × 1 needs 8 bytes.
  auto expected = static_cast<std::size_t>(width * height * 4);
  if (pixels->size() != expected)
    return error("the image has " + std::to_string(pixels->size()) + " bytes of pixels; " + std::to_string(width) +
                 " × " + std::to_string(height) + " RGBA needs " + std::to_string(expected));
  return RgbaImage{static_cast<int>(width), static_cast<int>(height), std::move(*pixels)};
}

}  // namespace marlune
