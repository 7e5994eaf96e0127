/*
 * Byte-level UTF-8 routines behind the AI text helpers. sequence_length decodes one strictly
 * checked sequence and is the shared test: trim, is_valid_utf8 and utf8_lossy all call it.
 * utf8_lossy pairs it with maximal_invalid_prefix to decide how many bytes one replacement
 * character covers. first_chars assumes its input is already valid, and replace_all matches raw
 * bytes.
 */
#include "ai/ai_text.h"

#include <cstdint>
#include <cstring>

namespace marlune::ai {
namespace {

// Decodes one UTF-8 sequence at `text[i]`; answers its length, or 0 when it is malformed.
std::size_t sequence_length(std::string_view text, std::size_t i, char32_t* out) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    *out = b0;
    return 1;
  }
  std::size_t len;
  char32_t cp, min;
  // Leads C0 and C1 are refused here because they could only start overlong two-byte forms; min
  // catches overlong three- and four-byte forms after decoding, for example E0 80 80 decodes to 0,
  // which is below 0x800.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is malformed.
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Surrogate code points and values past U+10FFFF, which an F4 lead can produce, are refused.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *out = cp;
  return len;
}

// Length of the longest prefix of `text[i..]` that a valid sequence could still start
// with; the lossy decoder replaces that whole prefix by one U+FFFD, as WHATWG does.
std::size_t maximal_invalid_prefix(std::string_view text, std::size_t i) {
  auto b0 = static_cast<unsigned char>(text[i]);
  // len is the length the lead byte announces; leads outside C2 to F4 never start a valid
  // sequence, so they cover one byte on their own.
  std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
  if (b0 < 0xC2 || b0 > 0xF4) return 1;
  std::size_t k = 1;
  for (; k < len && i + k < text.size(); ++k) {
    auto b = static_cast<unsigned char>(text[i + k]);
    unsigned char lo = 0x80, hi = 0xBF;
    // The second byte has a narrower range after some leads, which keeps the prefix to bytes that
    // a valid sequence could start with. For F0 9F 41, 9F passes and 41 stops the loop at k equal
    // to 2, so F0 9F becomes one replacement and 41 is kept.
    if (k == 1) {
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    }
    if (b < lo || b > hi) break;
  }
  return k;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

}  // namespace

std::string_view trim(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    char32_t cp;
    std::size_t len = sequence_length(text, start, &cp);
    // An invalid sequence stops the trim, so malformed bytes at the start are kept.
    if (len == 0 || !is_white_space(cp)) break;
    start += len;
  }
  std::size_t end = text.size();
  while (end > start) {
    // Step back to the start of the last character.
    std::size_t begin = end - 1;
    while (begin > start && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80 && end - begin < 4) --begin;
    char32_t cp;
    std::size_t len = sequence_length(text, begin, &cp);
    // The step back covers at most three continuation bytes and never passes start. A stray
    // continuation byte or a broken tail decodes to a different length and ends the trim. For a
    // trailing E3 80 80, begin steps back two bytes, the decoded length is 3, and the ideographic
    // space is removed.
    if (len != end - begin || !is_white_space(cp)) break;
    end = begin;
  }
  return text.substr(start, end - start);
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0, n = bytes.size();
  const char* p = bytes.data();
  while (i < n) {
    // Eight ASCII bytes at a time: the common case of provider JSON.
    if (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      // memcpy avoids an unaligned read, and the mask is zero only when no byte has its high bit
      // set. Otherwise this round handles one byte or one sequence, and the next round tries eight
      // again.
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(p[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp;
    std::size_t len = sequence_length(bytes, i, &cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  // Valid input is copied unchanged, skipping the per-sequence rewrite.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 16);
  std::size_t i = 0;
  while (i < bytes.size()) {
    char32_t cp;
    std::size_t len = sequence_length(bytes, i, &cp);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      // One replacement covers the whole maximal prefix, so the single FF byte in "bad \xff byte"
      // becomes one U+FFFD.
      i += maximal_invalid_prefix(bytes, i);
    } else {
      out.append(bytes.substr(i, len));
      i += len;
    }
  }
  return out;
}

std::string_view first_chars(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  // Each step takes one byte and then every continuation byte after it, so steps count code
  // points; a count of 0 gives an empty view.
  for (std::size_t n = 0; n < count && i < text.size(); ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(0, i);
}

std::string replace_all(std::string_view text, std::string_view needle, std::string_view replacement) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    std::size_t hit = text.find(needle, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(replacement);
    // Matches do not overlap, because the search resumes after the replaced needle: "aaa" with
    // needle "aa" yields one replacement followed by "a".
    pos = hit + needle.size();
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace marlune::ai
