#pragma once
// The encodings of the WHATWG Encoding Standard: every label, the canonical name each
// label stands for, and how this host converts each encoding. Names reported to the
// interface are always the canonical names listed here, so they are accepted again
// when a file is written back.

#include <span>
#include <string_view>

namespace marlune {

enum class EncodingKind {
  Utf8,
  Utf16LE,
  Utf16BE,
  SingleByte,   // a 128-entry table for bytes 0x80 to 0xFF; ASCII below
  MultiByte,    // converted by an ICU converter
  Replacement,  // labels of unsafe encodings: nothing decodes, output is UTF-8
};

struct WhatwgEncoding {
  std::string_view name;  // canonical name, e.g. "windows-1251", "Shift_JIS"
  EncodingKind kind;
  // The ICU converter that carries the mapping (for single-byte encodings the table
  // is read from it once). Empty where ICU has no such converter.
  std::string_view icu_converter;
};

/// The encoding a label names, after trimming ASCII white space and ignoring ASCII
/// case; null when it is no label of the standard.
const WhatwgEncoding* encoding_for_label(std::string_view label);

/// The encoding with exactly this canonical name, or null.
const WhatwgEncoding* encoding_named(std::string_view name);

/// Every encoding of the standard, in the standard's order.
std::span<const WhatwgEncoding> all_encodings();

/// The encoding a text is written in when it is saved as `encoding`: UTF-8 for the
/// replacement and UTF-16 encodings (the standard's output-encoding rule), else itself.
const WhatwgEncoding& output_encoding(const WhatwgEncoding& encoding);

}  // namespace marlune
