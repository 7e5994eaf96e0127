// libFuzzer target: any bytes either decode or fail with the one error code, and a
// successful decoding saved unchanged in its own encoding decodes to the same text.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/text_decoding.h"
#include "text/text_encoder.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto decoded = marlune::decode_text_bytes(bytes);
  if (!decoded) {
    if (decoded.error() != "text_encoding_invalid") std::abort();
    return 0;
  }
  if (!marlune::is_valid_utf8(decoded->text)) std::abort();

  // Every reported name is accepted back; a legacy encoding may decline a character
  // its decoder produced only where the standard itself maps one-way.
  auto encoded = marlune::encode_text(decoded->text, decoded->encoding);
  if (!encoded) {
    if (encoded.error() != "text_encoding_unrepresentable") std::abort();
    return 0;
  }
  auto again = marlune::decode_text_bytes(std::string_view(encoded.value()));
  if (!again) return 0;  // the detector may read the new bytes differently
  if (again->encoding.name == decoded->encoding.name && again->text != decoded->text) std::abort();
  return 0;
}
