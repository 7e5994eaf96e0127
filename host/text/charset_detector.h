#pragma once
// Finding the legacy encoding of bytes that carry no byte order mark and are not
// UTF-8. uchardet makes the first guess; the encodings related to it (same script,
// or the other CJK encodings) are tried too, and the reading that decodes cleanly and
// looks most like natural text wins.

#include <optional>
#include <string>
#include <string_view>

#include "text/whatwg_encodings.h"

namespace marlune {

struct DetectedText {
  const WhatwgEncoding* encoding;
  std::string text;
};

/// The most plausible decoding of `bytes` in a legacy encoding, or nothing when the
/// detector has no guess or no candidate decodes every byte.
std::optional<DetectedText> detect_and_decode(std::string_view bytes);

/// uchardet's own guess for `bytes` as a canonical encoding, or null: the baseline
/// against which the detector's quality is measured.
const WhatwgEncoding* raw_detector_guess(std::string_view bytes);

}  // namespace marlune
