/*
 * Validates and measures UTF-8 text. utf8_sequence is the one validator. lossy_utf8 uses it to
 * replace each maximal invalid prefix with U+FFFD, and utf8_code_points uses it to decode the
 * whole input or reject it. utf16_length and utf8_char_length look only at individual bytes and
 * validate nothing.
 */
#include "fs/utf8_text.h"

namespace marlune {
namespace {

// Length of the valid UTF-8 sequence starting at `i`, or 0 when it is invalid; `invalid`
// then receives how many bytes form the maximal invalid prefix (at least 1).
std::size_t utf8_sequence(std::string_view s, std::size_t i, std::size_t& invalid) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = b(i);
  invalid = 1;
  if (lead < 0x80) return 1;
  std::size_t need;
  // lo and hi narrow the second byte: after E0 it must be A0 or more (no overlongs), after ED at
  // most 9F (no surrogates), after F0 at least 90, after F4 at most 8F (nothing above U+10FFFF).
  // C0, C1, F5 and up, and lone continuation bytes reach the else branch.
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) need = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < need; ++k) {
    // A sequence cut off by the end of input is invalid; invalid then counts the bytes that
    // matched so far.
    if (i + k >= s.size()) return 0;
    unsigned char c = b(i + k);
    bool ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
    if (!ok) return 0;
    // For E2 82 41, the second byte passes and sets invalid to 2, then 41 fails. The caller skips
    // E2 82 as one bad unit and resumes at 41.
    invalid = k + 1;
  }
  return need;
}

}  // namespace

// Valid sequences are copied; each maximal invalid prefix becomes one replacement character, EF BF
// BD.
std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t invalid = 0;
    std::size_t n = utf8_sequence(bytes, i, invalid);
    if (n) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      i += invalid;
    }
  }
  return out;
}

std::optional<std::u32string> utf8_code_points(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t invalid = 0;
    std::size_t n = utf8_sequence(text, i, invalid);
    // One invalid sequence anywhere rejects the whole text.
    if (!n) return std::nullopt;
    auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
    char32_t cp;
    switch (n) {
      case 1: cp = b(0); break;
      case 2: cp = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F); break;
      // E2 82 AC gives (2 << 12) | (2 << 6) | 0x2C = 0x20AC.
      case 3: cp = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F); break;
      default: cp = ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Counts UTF-16 units assuming valid input: "A" followed by a four-byte character gives 1 + 2 = 3.
std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++units;  // a character starts here
    if (c >= 0xF0) ++units;           // four-byte characters need a surrogate pair
  }
  return units;
}

std::size_t utf8_char_length(unsigned char lead) {
  // Continuation bytes and ASCII both answer 1, since only the range of the lead byte is tested.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace marlune
