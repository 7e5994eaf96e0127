/*
 * Converts between UTF-8 and legacy encodings by two routes. Single-byte encodings go through
 * lookup tables. Multi-byte encodings go through an ICU converter whose differences from the
 * standard mappings are patched per encoding: rules_for chooses the differences by name, ICU
 * callbacks use them for bytes or code points ICU leaves unmapped, and append_units rejects the
 * characters the rules exclude. Decoding runs ICU into fixed UTF-16 chunks and re-encodes them as
 * UTF-8. Encoding builds UTF-16 units first, then lets ICU write bytes into a growing buffer.
 */
#include "text/legacy_codec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utf16.h>

#include <memory>
#include <vector>

#include "text/single_byte_tables.h"
#include "text/utf8.h"

namespace marlune {
namespace {

// Decoding failures report kInvalid. Encoding failures report kUnrepresentable, including a
// converter that cannot be opened.
constexpr const char* kInvalid = "text_encoding_invalid";
constexpr const char* kUnrepresentable = "text_encoding_unrepresentable";

// How a multi-byte encoding differs from the ICU converter behind it.
struct MultiByteRules {
  // A code point for a byte sequence ICU does not map, or 0.
  char32_t (*decode_patch)(std::string_view bytes) = nullptr;
  // Bytes for a code point ICU cannot encode, or empty.
  std::string_view (*encode_patch)(char32_t cp) = nullptr;
  bool reject_c1 = false;   // U+0080..U+009F are no characters of the encoding
  bool reject_pua = false;  // private-use characters are no characters of the encoding
  // ICU's IBM-derived table exchanges the bytes 1A, 1C and 7F with other controls.
  bool swapped_controls = false;
  // GBK: the two-byte part of gb18030, with the euro sign as the single byte 80.
  bool gbk = false;
};

// Only the lone byte 80 is patched. Any other unmapped sequence yields 0, which leaves ICU's error
// in place.
char32_t gb18030_decode_patch(std::string_view bytes) {
  return bytes == "\x80" ? 0x20AC : 0;  // the euro sign of code page 936
}

// Trail C0..DF maps onto U+2400 upward, so A3 C5 gives U+2405. Trail E0 skips to U+2421, and every
// other sequence yields 0.
char32_t big5_decode_patch(std::string_view bytes) {
  // Control pictures, A3C0..A3E0 in the standard's Big5 index.
  if (bytes.size() == 2 && static_cast<unsigned char>(bytes[0]) == 0xA3) {
    auto trail = static_cast<unsigned char>(bytes[1]);
    if (trail >= 0xC0 && trail <= 0xDF) return 0x2400 + (trail - 0xC0);
    if (trail == 0xE0) return 0x2421;
  }
  return 0;
}

std::string_view big5_encode_patch(char32_t cp) {
  // Built once: 33 pairs A3 C0..A3 E0, indexed so that each entry inverts the decode patch. U+2405
  // gives index 5, which is A3 C5, and U+2421 gives the last entry. The returned views point into
  // this static vector.
  static const auto pictures = [] {
    std::vector<std::string> all;
    for (int i = 0; i <= 0x20; ++i) all.push_back({'\xA3', static_cast<char>(0xC0 + i)});
    return all;
  }();
  if (cp >= 0x2400 && cp <= 0x241F) return pictures[cp - 0x2400];
  if (cp == 0x2421) return pictures[0x20];
  return {};
}

char32_t shift_jis_decode_patch(std::string_view bytes) { return bytes == "\x80" ? 0x80 : 0; }

std::string_view shift_jis_encode_patch(char32_t cp) {
  switch (cp) {
    case 0x0080:
      return "\x80";
    case 0x00A5:
      return "\x5C";  // YEN SIGN
    case 0x203E:
      return "\x7E";  // OVERLINE
    case 0x2212:
      return "\x81\x7C";  // MINUS SIGN, as FULLWIDTH HYPHEN-MINUS
    default:
      return {};
  }
}

std::string_view euc_jp_encode_patch(char32_t cp) {
  switch (cp) {
    case 0x00A5:
      return "\x5C";
    case 0x203E:
      return "\x7E";
    case 0x2212:
      return "\xA1\xDD";
    default:
      return {};
  }
}

// Matching is by exact name. Any other multi-byte encoding gets empty rules, so every sequence ICU
// cannot map fails and no code point is rejected. The rule objects are static, so the addresses
// handed to the ICU callbacks outlive the converter.
const MultiByteRules& rules_for(const WhatwgEncoding& encoding) {
  static const MultiByteRules none{};
  static const MultiByteRules gb18030{.decode_patch = gb18030_decode_patch};
  static const MultiByteRules gbk{.decode_patch = gb18030_decode_patch, .gbk = true};
  static const MultiByteRules big5{.decode_patch = big5_decode_patch,
                                   .encode_patch = big5_encode_patch,
                                   .reject_c1 = true,
                                   .reject_pua = true};
  static const MultiByteRules shift_jis{.decode_patch = shift_jis_decode_patch,
                                        .encode_patch = shift_jis_encode_patch,
                                        .swapped_controls = true};
  static const MultiByteRules euc_jp{.encode_patch = euc_jp_encode_patch, .reject_c1 = true};
  static const MultiByteRules euc_kr{.reject_c1 = true, .reject_pua = true};
  const auto& name = encoding.name;
  if (name == "gb18030") return gb18030;
  if (name == "GBK") return gbk;
  if (name == "Big5") return big5;
  if (name == "Shift_JIS") return shift_jis;
  if (name == "EUC-JP") return euc_jp;
  if (name == "EUC-KR") return euc_kr;
  return none;
}

// Private use here means E000..F8FF plus everything from F0000 up. With reject_c1, U+0085 for
// example is refused even when ICU maps it.
bool rejected(const MultiByteRules& rules, char32_t cp) {
  if (rules.reject_c1 && cp >= 0x80 && cp <= 0x9F) return true;
  if (rules.reject_pua && ((cp >= 0xE000 && cp <= 0xF8FF) || cp >= 0xF0000)) return true;
  return false;
}

// Decoded units 1A, 1C, 7F of the IBM tables, back to themselves.
UChar unswap_control(UChar u) {
  switch (u) {
    case 0x1C:
      return 0x1A;
    case 0x7F:
      return 0x1C;
    case 0x1A:
      return 0x7F;
    default:
      return u;
  }
}
// Inverse of unswap_control, applied before ICU encodes: 1A becomes 1C, which the IBM table writes
// as byte 1A; 1C becomes 7F, and 7F becomes 1A, in the same way.
char32_t swap_control(char32_t cp) {
  switch (cp) {
    case 0x1A:
      return 0x1C;
    case 0x1C:
      return 0x7F;
    case 0x7F:
      return 0x1A;
    default:
      return cp;
  }
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// ICU needs a NUL-terminated name, hence the copy. A failed open returns null, which each caller
// reports with its own error code.
Converter open_converter(const WhatwgEncoding& encoding) {
  UErrorCode status = U_ZERO_ERROR;
  Converter cnv(ucnv_open(std::string(encoding.icu_converter).c_str(), &status));
  if (U_FAILURE(status)) return nullptr;
  return cnv;
}

// Malformed or unmapped input: patch it where the rules say so, else stop the
// conversion with the error ICU reported. Unlike ICU's own callbacks this never
// skips a character silently.
void to_unicode_cb(const void* context, UConverterToUnicodeArgs* args, const char* units,
                   int32_t length, UConverterCallbackReason reason, UErrorCode* err) {
  // Reasons above UCNV_IRREGULAR are reset, close and clone notices, not bad input. With no patch,
  // or a patch result of 0, *err keeps ICU's error, and the decoding fails with kInvalid.
  if (reason > UCNV_IRREGULAR) return;
  const auto* rules = static_cast<const MultiByteRules*>(context);
  if (!rules->decode_patch) return;
  char32_t cp = rules->decode_patch(std::string_view(units, static_cast<std::size_t>(length)));
  if (cp == 0) return;
  UChar out[2];
  int32_t n = 0;
  U16_APPEND_UNSAFE(out, n, cp);
  *err = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, out, n, 0, err);
}

void from_unicode_cb(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                     UChar32 cp, UConverterCallbackReason reason, UErrorCode* err) {
  // Same filter as the decoding callback. An empty patch keeps ICU's error, so encode_multi_byte
  // fails with kUnrepresentable.
  if (reason > UCNV_IRREGULAR) return;
  const auto* rules = static_cast<const MultiByteRules*>(context);
  if (!rules->encode_patch) return;
  std::string_view bytes = rules->encode_patch(static_cast<char32_t>(cp));
  if (bytes.empty()) return;
  *err = U_ZERO_ERROR;
  ucnv_cbFromUWriteBytes(args, bytes.data(), static_cast<int32_t>(bytes.size()), 0, err);
}

// Appends decoded UTF-16 units as UTF-8; false on a unit the encoding does not have.
// A high surrogate at the end of a chunk waits in `pending` for its partner.
bool append_units(std::string& out, const UChar* p, const UChar* end, UChar& pending,
                  const MultiByteRules& rules) {
  // Each unit is one of three things: the partner of a waiting lead surrogate; an ASCII unit,
  // copied and un-swapped for IBM tables; or a BMP unit checked against the rules. Only non-ASCII
  // code points are checked. A lone trail surrogate fails like a rejected character.
  for (; p < end; ++p) {
    UChar u = *p;
    if (pending != 0) {
      if (!U16_IS_TRAIL(u)) return false;
      char32_t cp = U16_GET_SUPPLEMENTARY(pending, u);
      pending = 0;
      if (rejected(rules, cp)) return false;
      append_utf8(out, cp);
      continue;
    }
    if (u < 0x80) {
      out.push_back(static_cast<char>(rules.swapped_controls ? unswap_control(u) : u));
      continue;
    }
    if (U16_IS_LEAD(u)) {
      pending = u;
      continue;
    }
    if (U16_IS_TRAIL(u) || rejected(rules, u)) return false;
    append_utf8(out, u);
  }
  return true;
}

Result<std::string> decode_multi_byte(std::string_view bytes, const WhatwgEncoding& encoding,
                                      bool complete) {
  const MultiByteRules& rules = rules_for(encoding);
  Converter cnv = open_converter(encoding);
  if (!cnv) return error(kInvalid);
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(cnv.get(), to_unicode_cb, &rules, nullptr, nullptr, &status);
  std::string out;
  // Reserves 1.5 times the input plus slack, since a two-byte sequence often becomes a three-byte
  // UTF-8 character.
  out.reserve(bytes.size() + bytes.size() / 2 + 16);
  const char* source = bytes.data();
  const char* source_end = source + bytes.size();
  // ICU fills this buffer and reports U_BUFFER_OVERFLOW_ERROR while output remains. Each pass
  // empties the buffer into out and calls again, with source already advanced.
  constexpr int kChunk = 16384;
  UChar buffer[kChunk];
  UChar pending = 0;
  for (;;) {
    UChar* target = buffer;
    status = U_ZERO_ERROR;
    // With complete false ICU does not flush. An unfinished final sequence stays in the converter
    // instead of raising an error, and is dropped with it.
    ucnv_toUnicode(cnv.get(), &target, buffer + kChunk, &source, source_end, nullptr, complete,
                   &status);
    bool more = status == U_BUFFER_OVERFLOW_ERROR;
    if (U_FAILURE(status) && !more) return error(kInvalid);
    if (!append_units(out, buffer, target, pending, rules)) return error(kInvalid);
    if (!more) break;
  }
  if (pending != 0) return error(kInvalid);
  return out;
}

// GBK is written as the two-byte part of gb18030: a character that needs a four-byte
// sequence has no GBK form, and the euro sign is the single byte 80.
Result<std::string> restrict_to_gbk(std::string gb18030) {
  std::string out;
  out.reserve(gb18030.size());
  // ASCII bytes are copied, and every other lead byte is taken together with its next byte. A lead
  // at the very end, or a second byte in 30..39, which marks gb18030's four-byte form, is a
  // character GBK lacks.
  for (std::size_t i = 0; i < gb18030.size();) {
    auto b = static_cast<unsigned char>(gb18030[i]);
    if (b < 0x80) {
      out.push_back(gb18030[i++]);
      continue;
    }
    if (i + 1 >= gb18030.size()) return error(kUnrepresentable);
    auto trail = static_cast<unsigned char>(gb18030[i + 1]);
    if (trail >= 0x30 && trail <= 0x39) return error(kUnrepresentable);
    // A2 E3 becomes the single byte 80, as the comment above requires.
    if (b == 0xA2 && trail == 0xE3) {
      out.push_back('\x80');
    } else {
      out.append(gb18030, i, 2);
    }
    i += 2;
  }
  return out;
}

Result<std::string> encode_multi_byte(std::string_view utf8, const WhatwgEncoding& encoding) {
  const MultiByteRules& rules = rules_for(encoding);
  std::vector<UChar> units;
  units.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t cp = next_utf8(utf8, pos);
    // Checked on the real code point, before the IBM control swap changes it.
    if (rejected(rules, cp)) return error(kUnrepresentable);
    if (rules.swapped_controls) cp = swap_control(cp);
    if (cp < 0x10000) {
      units.push_back(static_cast<UChar>(cp));
    } else {
      units.push_back(U16_LEAD(cp));
      units.push_back(U16_TRAIL(cp));
    }
  }
  Converter cnv = open_converter(encoding);
  if (!cnv) return error(kUnrepresentable);
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(cnv.get(), from_unicode_cb, &rules, nullptr, nullptr, &status);
  // Starts at two bytes per unit plus slack and doubles on overflow. written records how far ICU
  // got, so the next call resumes right after it.
  std::string out(units.size() * 2 + 16, '\0');
  const UChar* source = units.data();
  const UChar* source_end = source + units.size();
  std::size_t written = 0;
  for (;;) {
    char* target = out.data() + written;
    status = U_ZERO_ERROR;
    ucnv_fromUnicode(cnv.get(), &target, out.data() + out.size(), &source, source_end, nullptr,
                     true, &status);
    written = static_cast<std::size_t>(target - out.data());
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(out.size() * 2);
      continue;
    }
    if (U_FAILURE(status)) return error(kUnrepresentable);
    break;
  }
  out.resize(written);
  // The converter's output is narrowed here, so a character that needs four bytes fails after ICU
  // succeeds.
  if (rules.gbk) return restrict_to_gbk(std::move(out));
  return out;
}

// Bytes below 80 are copied. A higher byte b selects entry b - 0x80 of the table's precomputed
// UTF-8 forms, and length 0 marks a byte the encoding leaves undefined.
Result<std::string> decode_single_byte(std::string_view bytes, const SingleByteTable& table) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2 + 16);
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(c);
      continue;
    }
    std::size_t length = table.utf8_length[b - 0x80];
    if (length == 0) return error(kInvalid);
    out.append(table.utf8[b - 0x80].data(), length);
  }
  return out;
}

Result<std::string> encode_single_byte(std::string_view utf8, const SingleByteTable& table) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t cp = next_utf8(utf8, pos);
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    auto it = table.to_byte.find(cp);
    if (it == table.to_byte.end()) return error(kUnrepresentable);
    out.push_back(static_cast<char>(it->second));
  }
  return out;
}

}  // namespace

Result<std::string> decode_legacy(std::string_view bytes, const WhatwgEncoding& encoding,
                                  bool complete) {
  // Single-byte decoding ignores complete, since no sequence spans two bytes. Other kinds fail
  // with kInvalid.
  switch (encoding.kind) {
    case EncodingKind::SingleByte:
      return decode_single_byte(bytes, single_byte_table(encoding));
    case EncodingKind::MultiByte:
      return decode_multi_byte(bytes, encoding, complete);
    default:
      return error(kInvalid);
  }
}

Result<std::string> encode_legacy(std::string_view utf8, const WhatwgEncoding& encoding) {
  // Validated first, so the encoders' next_utf8 loops read only well-formed sequences.
  if (!is_valid_utf8(utf8)) return error(kUnrepresentable);
  switch (encoding.kind) {
    case EncodingKind::SingleByte:
      return encode_single_byte(utf8, single_byte_table(encoding));
    case EncodingKind::MultiByte:
      return encode_multi_byte(utf8, encoding);
    default:
      return error(kUnrepresentable);
  }
}

}  // namespace marlune
