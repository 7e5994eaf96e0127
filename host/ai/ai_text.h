#pragma once
// Text helpers of the AI service: Unicode-aware trimming, UTF-8 checks and the lossy
// decoding used for provider bodies.

#include <cstddef>
#include <string>
#include <string_view>

namespace marlune::ai {

/// `text` without leading and trailing Unicode white space (the White_Space property,
/// so an ideographic space or a no-break space counts as blank too).
std::string_view trim(std::string_view text);

/// True when nothing but white space is left after trimming.
inline bool is_blank(std::string_view text) { return trim(text).empty(); }

/// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

/// `bytes` as UTF-8 text, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

/// The first `count` characters (code points) of valid UTF-8 `text`.
std::string_view first_chars(std::string_view text, std::size_t count);

/// `text` with every occurrence of `needle` replaced by `replacement`; `needle` must not be empty.
std::string replace_all(std::string_view text, std::string_view needle, std::string_view replacement);

}  // namespace marlune::ai
