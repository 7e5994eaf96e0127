#include "text/utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace marlune {
namespace {

// Length of the ASCII run at the start of [p, end), in whole 16-byte blocks.
std::size_t ascii_blocks(const unsigned char* p, const unsigned char* end) {
  const unsigned char* start = p;
#if defined(__SSE2__)
  while (end - p >= 32) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    if (_mm_movemask_epi8(_mm_or_si128(a, b)) != 0) break;
    p += 32;
  }
#endif
  while (end - p >= 16) {
    std::uint64_t a, b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + 8, 8);
    if ((a | b) & 0x8080808080808080ull) break;
    p += 16;
  }
  return static_cast<std::size_t>(p - start);
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    p += ascii_blocks(p, end);
    // Validate up to the next ASCII block boundary one sequence at a time; text in
    // non-Latin scripts stays in this loop.
    const unsigned char* stop = end - p > 64 ? p + 64 : end;
    while (p < stop) {
      unsigned char c = *p;
      if (c < 0x80) {
        // Prose in Latin scripts mixes a few accented letters into ASCII words: the ASCII
        // between them is passed eight bytes at a time.
        std::uint64_t word;
        if (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ull) == 0)) p += 8;
        else ++p;
        continue;
      }
      if (c < 0xC2) return false;  // stray continuation byte or overlong two-byte form
      if (c < 0xE0) {
        if (end - p < 2 || (p[1] & 0xC0) != 0x80) return false;
        p += 2;
        continue;
      }
      if (c < 0xF0) {
        if (end - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return false;
        if (c == 0xE0 && p[1] < 0xA0) return false;   // overlong
        if (c == 0xED && p[1] >= 0xA0) return false;  // surrogate
        p += 3;
        continue;
      }
      if (c > 0xF4) return false;
      if (end - p < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80)
        return false;
      if (c == 0xF0 && p[1] < 0x90) return false;   // overlong
      if (c == 0xF4 && p[1] >= 0x90) return false;  // above U+10FFFF
      p += 4;
    }
  }
  return true;
}

}  // namespace marlune
