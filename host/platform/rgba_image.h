#pragma once
// An image handed over as raw RGBA pixels (four bytes a pixel, rows top to bottom,
// no padding), Base64-encoded for the trip through the bridge.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace marlune {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width × height × 4 bytes
};

/// Strict Base64 (standard alphabet, padding optional): any other character is an error
/// rather than something to skip, so a damaged image is refused instead of shifted.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

/// Checks the size (each side 1 to 32768 pixels) and that the pixels fill it exactly.
Result<RgbaImage> decode_rgba_image(std::int64_t width, std::int64_t height, std::string_view base64);

}  // namespace marlune
