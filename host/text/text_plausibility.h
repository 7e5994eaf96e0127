#pragma once
// How much a decoded text looks like natural writing. The detector decodes the same
// bytes in several related encodings and keeps the most plausible reading.

#include <string_view>

namespace marlune {

/// A penalty score of UTF-8 text: 0 when nothing looks wrong, more negative for each
/// sign of a wrong decoding. Signs: control and private-use characters, symbols that
/// prose rarely uses (box drawing, fractions, currency sign), words that mix scripts
/// or switch from lower to upper case inside, and letters outside the alphabet of
/// every single language of their script. Only meaningful for comparing decodings
/// of the same bytes.
double text_plausibility(std::string_view utf8);

}  // namespace marlune
