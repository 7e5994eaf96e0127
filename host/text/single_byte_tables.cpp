/*
 * Builds, once per encoding name, the table that maps the high bytes 0x80 to 0xFF of a single-byte
 * encoding to code points, their UTF-8 forms and the reverse lookup. Code points come from the
 * built-in ISO-8859-16 array, from a run starting at 0xF780 for x-user-defined, or from ICU
 * converting each byte alone; the patch list then overrides single entries. Tables live in a
 * function-local map guarded by a mutex, and the returned reference stays valid because std::map
 * nodes do not move when others are added.
 */
#include "text/single_byte_tables.h"

#include <unicode/ucnv.h>

#include <map>
#include <mutex>
#include <string>

namespace marlune {
namespace {

// ISO-8859-16 (Latin-10) is not among ICU's converters; its high half from the
// standard's index.
constexpr std::array<char32_t, 128> kIso8859_16 = {
    0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087, 0x0088, 0x0089, 0x008A, 0x008B,
    0x008C, 0x008D, 0x008E, 0x008F, 0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097,
    0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F, 0x00A0, 0x0104, 0x0105, 0x0141,
    0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB, 0x0179, 0x00AD, 0x017A, 0x017B,
    0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7, 0x017E, 0x010D, 0x0219, 0x00BB,
    0x0152, 0x0153, 0x0178, 0x017C, 0x00C0, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0106, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x0110, 0x0143, 0x00D2, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x015A, 0x0170, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0118, 0x021A, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x015B,
    0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF,
};

// One override for the named encoding; a zero code point is then cleared again below and left out
// of utf8 and to_byte.
struct Patch {
  std::string_view encoding;
  unsigned char byte;
  char32_t code_point;  // 0: the byte is not defined
};

// Where ICU's tables differ from the standard's indexes in the high half.
constexpr Patch kPatches[] = {
    // KOI8-U as the standard has it includes the Belarusian short U (KOI8-RU).
    {"KOI8-U", 0xAE, 0x045E},
    {"KOI8-U", 0xBE, 0x040E},
    // ICU maps these unused bytes to private-use characters.
    {"windows-874", 0xDB, 0},
    {"windows-874", 0xDC, 0},
    {"windows-874", 0xDD, 0},
    {"windows-874", 0xDE, 0},
    {"windows-874", 0xFC, 0},
    {"windows-874", 0xFD, 0},
    {"windows-874", 0xFE, 0},
    {"windows-874", 0xFF, 0},
    {"windows-1253", 0xAA, 0},
    // HEBREW POINT HOLAM HASER FOR VAV, missing from ICU's table.
    {"windows-1255", 0xCA, 0x05BA},
};

// Converts each high byte alone, with a stop callback and a reset before each, so an unmappable
// byte or one that yields two UTF-16 units stays 0 instead of getting a substitute.
std::array<char32_t, 128> read_icu_table(std::string_view converter) {
  std::array<char32_t, 128> high{};
  UErrorCode status = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open(std::string(converter).c_str(), &status);
  if (U_FAILURE(status)) return high;  // leaves every high byte undefined
  ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  for (int i = 0; i < 128; ++i) {
    char byte = static_cast<char>(0x80 + i);
    UChar out[4];
    status = U_ZERO_ERROR;
    ucnv_resetToUnicode(cnv);
    int32_t n = ucnv_toUChars(cnv, out, 4, &byte, 1, &status);
    if (U_SUCCESS(status) && n == 1) high[i] = out[0];
  }
  ucnv_close(cnv);
  return high;
}

SingleByteTable build_table(const WhatwgEncoding& encoding) {
  SingleByteTable table;
  if (encoding.name == "ISO-8859-16") {
    table.high = kIso8859_16;
  } else if (encoding.name == "x-user-defined") {
    for (int i = 0; i < 128; ++i) table.high[i] = 0xF780 + i;
  } else {
    table.high = read_icu_table(encoding.icu_converter);
  }
  for (const auto& patch : kPatches) {
    // The slot is the byte minus 0x80: byte 0xAE lands in high[0x2E].
    if (patch.encoding == encoding.name) table.high[patch.byte - 0x80] = patch.code_point;
  }
  for (int i = 0; i < 128; ++i) {
    char32_t cp = table.high[i];
    if (cp < 0x80) {  // a high byte never stands for ASCII
      table.high[i] = 0;
      continue;
    }
    auto& u = table.utf8[i];
    // Every stored value fits in one UTF-16 unit, so two or three UTF-8 bytes suffice: 0x045E
    // gives 0xD1 0x9E.
    if (cp < 0x800) {
      u[0] = static_cast<char>(0xC0 | (cp >> 6));
      u[1] = static_cast<char>(0x80 | (cp & 0x3F));
      table.utf8_length[i] = 2;
    } else {
      u[0] = static_cast<char>(0xE0 | (cp >> 12));
      u[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      u[2] = static_cast<char>(0x80 | (cp & 0x3F));
      table.utf8_length[i] = 3;
    }
    // emplace keeps the first entry and i rises, so the lowest byte wins where two bytes share a
    // code point.
    table.to_byte.emplace(cp, static_cast<unsigned char>(0x80 + i));
  }
  return table;
}

}  // namespace

const SingleByteTable& single_byte_table(const WhatwgEncoding& encoding) {
  static std::mutex mutex;
  // Keys are views of the caller's encoding name, so that name's storage has to live as long as
  // the map.
  static std::map<std::string_view, SingleByteTable> tables;
  std::lock_guard lock(mutex);
  auto it = tables.find(encoding.name);
  // Building happens under the lock, so concurrent first requests for one encoding build it once.
  if (it == tables.end()) it = tables.emplace(encoding.name, build_table(encoding)).first;
  return it->second;
}

}  // namespace marlune
