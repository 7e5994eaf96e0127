/*
 * Maps encoding labels to the canonical encodings of the WHATWG Encoding Standard and picks the
 * encoding that text is written in. kEncodings holds each canonical name with its kind and ICU
 * converter name. kLabels is a list of lower-case labels, sorted at compile time, each naming an
 * entry of kEncodings. encoding_for_label trims and lower-cases its input, binary-searches kLabels
 * and resolves the name through encoding_named, so its pointers point into kEncodings and last for
 * the program's lifetime.
 */
#include "text/whatwg_encodings.h"

#include <algorithm>
#include <array>
#include <string>

namespace marlune {
namespace {

using enum EncodingKind;

// Canonical names with the ICU converter chosen for each. The converters were picked
// by comparing their mappings with the standard's indexes; the few places where they
// still differ are patched in legacy_codec.cpp.
constexpr std::array kEncodings = {
    WhatwgEncoding{"UTF-8", Utf8, "UTF-8"},
    WhatwgEncoding{"IBM866", SingleByte, "ibm-866_P100-1995"},
    WhatwgEncoding{"ISO-8859-2", SingleByte, "ibm-912_P100-1995"},
    WhatwgEncoding{"ISO-8859-3", SingleByte, "ibm-913_P100-2000"},
    WhatwgEncoding{"ISO-8859-4", SingleByte, "ibm-914_P100-1995"},
    WhatwgEncoding{"ISO-8859-5", SingleByte, "ibm-915_P100-1995"},
    WhatwgEncoding{"ISO-8859-6", SingleByte, "ibm-1089_P100-1995"},
    WhatwgEncoding{"ISO-8859-7", SingleByte, "ibm-9005_X110-2007"},
    WhatwgEncoding{"ISO-8859-8", SingleByte, "ibm-5012_P100-1999"},
    WhatwgEncoding{"ISO-8859-8-I", SingleByte, "ibm-5012_P100-1999"},
    WhatwgEncoding{"ISO-8859-10", SingleByte, "iso-8859_10-1998"},
    WhatwgEncoding{"ISO-8859-13", SingleByte, "ibm-921_P100-1995"},
    WhatwgEncoding{"ISO-8859-14", SingleByte, "iso-8859_14-1998"},
    WhatwgEncoding{"ISO-8859-15", SingleByte, "ibm-923_P100-1998"},
    WhatwgEncoding{"ISO-8859-16", SingleByte, ""},  // not in ICU's data; our own table
    WhatwgEncoding{"KOI8-R", SingleByte, "ibm-878_P100-1996"},
    WhatwgEncoding{"KOI8-U", SingleByte, "ibm-1168_P100-2002"},
    WhatwgEncoding{"macintosh", SingleByte, "macos-0_2-10.2"},
    WhatwgEncoding{"windows-874", SingleByte, "windows-874-2000"},
    WhatwgEncoding{"windows-1250", SingleByte, "ibm-5346_P100-1998"},
    WhatwgEncoding{"windows-1251", SingleByte, "ibm-5347_P100-1998"},
    WhatwgEncoding{"windows-1252", SingleByte, "ibm-5348_P100-1997"},
    WhatwgEncoding{"windows-1253", SingleByte, "ibm-5349_P100-1998"},
    WhatwgEncoding{"windows-1254", SingleByte, "ibm-5350_P100-1998"},
    WhatwgEncoding{"windows-1255", SingleByte, "ibm-9447_P100-2002"},
    WhatwgEncoding{"windows-1256", SingleByte, "ibm-9448_X100-2005"},
    WhatwgEncoding{"windows-1257", SingleByte, "ibm-9449_P100-2002"},
    WhatwgEncoding{"windows-1258", SingleByte, "ibm-5354_P100-1998"},
    WhatwgEncoding{"x-mac-cyrillic", SingleByte, "macos-7_3-10.2"},
    WhatwgEncoding{"GBK", MultiByte, "gb18030"},
    WhatwgEncoding{"gb18030", MultiByte, "gb18030"},
    WhatwgEncoding{"Big5", MultiByte, "ibm-1375_P100-2008"},
    WhatwgEncoding{"EUC-JP", MultiByte, "euc-jp-2007"},
    WhatwgEncoding{"ISO-2022-JP", MultiByte, "ISO_2022,locale=ja,version=0"},
    WhatwgEncoding{"Shift_JIS", MultiByte, "ibm-943_P15A-2003"},
    WhatwgEncoding{"EUC-KR", MultiByte, "windows-949-2000"},
    WhatwgEncoding{"replacement", Replacement, ""},
    WhatwgEncoding{"UTF-16BE", Utf16BE, ""},
    WhatwgEncoding{"UTF-16LE", Utf16LE, ""},
    WhatwgEncoding{"x-user-defined", SingleByte, ""},
};

// label must be lower-case ASCII, because lookups lower-case the key before comparing. name must
// match a kEncodings name exactly, case included, and every name used in the list does.
struct Label {
  std::string_view label;  // lower case
  std::string_view name;
};

// Every label of the standard, sorted for binary search.
constexpr auto kLabels = [] {
  // Grouped by encoding for reading rather than in label order; the sort below establishes the
  // order that the binary search needs.
  std::array labels = {
      Label{"unicode-1-1-utf-8", "UTF-8"},
      Label{"unicode11utf8", "UTF-8"},
      Label{"unicode20utf8", "UTF-8"},
      Label{"utf-8", "UTF-8"},
      Label{"utf8", "UTF-8"},
      Label{"x-unicode20utf8", "UTF-8"},
      Label{"866", "IBM866"},
      Label{"cp866", "IBM866"},
      Label{"csibm866", "IBM866"},
      Label{"ibm866", "IBM866"},
      Label{"csisolatin2", "ISO-8859-2"},
      Label{"iso-8859-2", "ISO-8859-2"},
      Label{"iso-ir-101", "ISO-8859-2"},
      Label{"iso8859-2", "ISO-8859-2"},
      Label{"iso88592", "ISO-8859-2"},
      Label{"iso_8859-2", "ISO-8859-2"},
      Label{"iso_8859-2:1987", "ISO-8859-2"},
      Label{"l2", "ISO-8859-2"},
      Label{"latin2", "ISO-8859-2"},
      Label{"csisolatin3", "ISO-8859-3"},
      Label{"iso-8859-3", "ISO-8859-3"},
      Label{"iso-ir-109", "ISO-8859-3"},
      Label{"iso8859-3", "ISO-8859-3"},
      Label{"iso88593", "ISO-8859-3"},
      Label{"iso_8859-3", "ISO-8859-3"},
      Label{"iso_8859-3:1988", "ISO-8859-3"},
      Label{"l3", "ISO-8859-3"},
      Label{"latin3", "ISO-8859-3"},
      Label{"csisolatin4", "ISO-8859-4"},
      Label{"iso-8859-4", "ISO-8859-4"},
      Label{"iso-ir-110", "ISO-8859-4"},
      Label{"iso8859-4", "ISO-8859-4"},
      Label{"iso88594", "ISO-8859-4"},
      Label{"iso_8859-4", "ISO-8859-4"},
      Label{"iso_8859-4:1988", "ISO-8859-4"},
      Label{"l4", "ISO-8859-4"},
      Label{"latin4", "ISO-8859-4"},
      Label{"csisolatincyrillic", "ISO-8859-5"},
      Label{"cyrillic", "ISO-8859-5"},
      Label{"iso-8859-5", "ISO-8859-5"},
      Label{"iso-ir-144", "ISO-8859-5"},
      Label{"iso8859-5", "ISO-8859-5"},
      Label{"iso88595", "ISO-8859-5"},
      Label{"iso_8859-5", "ISO-8859-5"},
      Label{"iso_8859-5:1988", "ISO-8859-5"},
      Label{"arabic", "ISO-8859-6"},
      Label{"asmo-708", "ISO-8859-6"},
      Label{"csiso88596e", "ISO-8859-6"},
      Label{"csiso88596i", "ISO-8859-6"},
      Label{"csisolatinarabic", "ISO-8859-6"},
      Label{"ecma-114", "ISO-8859-6"},
      Label{"iso-8859-6", "ISO-8859-6"},
      Label{"iso-8859-6-e", "ISO-8859-6"},
      Label{"iso-8859-6-i", "ISO-8859-6"},
      Label{"iso-ir-127", "ISO-8859-6"},
      Label{"iso8859-6", "ISO-8859-6"},
      Label{"iso88596", "ISO-8859-6"},
      Label{"iso_8859-6", "ISO-8859-6"},
      Label{"iso_8859-6:1987", "ISO-8859-6"},
      Label{"csisolatingreek", "ISO-8859-7"},
      Label{"ecma-118", "ISO-8859-7"},
      Label{"elot_928", "ISO-8859-7"},
      Label{"greek", "ISO-8859-7"},
      Label{"greek8", "ISO-8859-7"},
      Label{"iso-8859-7", "ISO-8859-7"},
      Label{"iso-ir-126", "ISO-8859-7"},
      Label{"iso8859-7", "ISO-8859-7"},
      Label{"iso88597", "ISO-8859-7"},
      Label{"iso_8859-7", "ISO-8859-7"},
      Label{"iso_8859-7:1987", "ISO-8859-7"},
      Label{"sun_eu_greek", "ISO-8859-7"},
      Label{"csiso88598e", "ISO-8859-8"},
      Label{"csisolatinhebrew", "ISO-8859-8"},
      Label{"hebrew", "ISO-8859-8"},
      Label{"iso-8859-8", "ISO-8859-8"},
      Label{"iso-8859-8-e", "ISO-8859-8"},
      Label{"iso-ir-138", "ISO-8859-8"},
      Label{"iso8859-8", "ISO-8859-8"},
      Label{"iso88598", "ISO-8859-8"},
      Label{"iso_8859-8", "ISO-8859-8"},
      Label{"iso_8859-8:1988", "ISO-8859-8"},
      Label{"visual", "ISO-8859-8"},
      Label{"csiso88598i", "ISO-8859-8-I"},
      Label{"iso-8859-8-i", "ISO-8859-8-I"},
      Label{"logical", "ISO-8859-8-I"},
      Label{"csisolatin6", "ISO-8859-10"},
      Label{"iso-8859-10", "ISO-8859-10"},
      Label{"iso-ir-157", "ISO-8859-10"},
      Label{"iso8859-10", "ISO-8859-10"},
      Label{"iso885910", "ISO-8859-10"},
      Label{"l6", "ISO-8859-10"},
      Label{"latin6", "ISO-8859-10"},
      Label{"iso-8859-13", "ISO-8859-13"},
      Label{"iso8859-13", "ISO-8859-13"},
      Label{"iso885913", "ISO-8859-13"},
      Label{"iso-8859-14", "ISO-8859-14"},
      Label{"iso8859-14", "ISO-8859-14"},
      Label{"iso885914", "ISO-8859-14"},
      Label{"csisolatin9", "ISO-8859-15"},
      Label{"iso-8859-15", "ISO-8859-15"},
      Label{"iso8859-15", "ISO-8859-15"},
      Label{"iso885915", "ISO-8859-15"},
      Label{"iso_8859-15", "ISO-8859-15"},
      Label{"l9", "ISO-8859-15"},
      Label{"iso-8859-16", "ISO-8859-16"},
      Label{"cskoi8r", "KOI8-R"},
      Label{"koi", "KOI8-R"},
      Label{"koi8", "KOI8-R"},
      Label{"koi8-r", "KOI8-R"},
      Label{"koi8_r", "KOI8-R"},
      Label{"koi8-ru", "KOI8-U"},
      Label{"koi8-u", "KOI8-U"},
      Label{"csmacintosh", "macintosh"},
      Label{"mac", "macintosh"},
      Label{"macintosh", "macintosh"},
      Label{"x-mac-roman", "macintosh"},
      Label{"dos-874", "windows-874"},
      Label{"iso-8859-11", "windows-874"},
      Label{"iso8859-11", "windows-874"},
      Label{"iso885911", "windows-874"},
      Label{"tis-620", "windows-874"},
      Label{"windows-874", "windows-874"},
      Label{"cp1250", "windows-1250"},
      Label{"windows-1250", "windows-1250"},
      Label{"x-cp1250", "windows-1250"},
      Label{"cp1251", "windows-1251"},
      Label{"windows-1251", "windows-1251"},
      Label{"x-cp1251", "windows-1251"},
      Label{"ansi_x3.4-1968", "windows-1252"},
      Label{"ascii", "windows-1252"},
      Label{"cp1252", "windows-1252"},
      Label{"cp819", "windows-1252"},
      Label{"csisolatin1", "windows-1252"},
      Label{"ibm819", "windows-1252"},
      Label{"iso-8859-1", "windows-1252"},
      Label{"iso-ir-100", "windows-1252"},
      Label{"iso8859-1", "windows-1252"},
      Label{"iso88591", "windows-1252"},
      Label{"iso_8859-1", "windows-1252"},
      Label{"iso_8859-1:1987", "windows-1252"},
      Label{"l1", "windows-1252"},
      Label{"latin1", "windows-1252"},
      Label{"us-ascii", "windows-1252"},
      Label{"windows-1252", "windows-1252"},
      Label{"x-cp1252", "windows-1252"},
      Label{"cp1253", "windows-1253"},
      Label{"windows-1253", "windows-1253"},
      Label{"x-cp1253", "windows-1253"},
      Label{"cp1254", "windows-1254"},
      Label{"csisolatin5", "windows-1254"},
      Label{"iso-8859-9", "windows-1254"},
      Label{"iso-ir-148", "windows-1254"},
      Label{"iso8859-9", "windows-1254"},
      Label{"iso88599", "windows-1254"},
      Label{"iso_8859-9", "windows-1254"},
      Label{"iso_8859-9:1989", "windows-1254"},
      Label{"l5", "windows-1254"},
      Label{"latin5", "windows-1254"},
      Label{"windows-1254", "windows-1254"},
      Label{"x-cp1254", "windows-1254"},
      Label{"cp1255", "windows-1255"},
      Label{"windows-1255", "windows-1255"},
      Label{"x-cp1255", "windows-1255"},
      Label{"cp1256", "windows-1256"},
      Label{"windows-1256", "windows-1256"},
      Label{"x-cp1256", "windows-1256"},
      Label{"cp1257", "windows-1257"},
      Label{"windows-1257", "windows-1257"},
      Label{"x-cp1257", "windows-1257"},
      Label{"cp1258", "windows-1258"},
      Label{"windows-1258", "windows-1258"},
      Label{"x-cp1258", "windows-1258"},
      Label{"x-mac-cyrillic", "x-mac-cyrillic"},
      Label{"x-mac-ukrainian", "x-mac-cyrillic"},
      Label{"chinese", "GBK"},
      Label{"csgb2312", "GBK"},
      Label{"csiso58gb231280", "GBK"},
      Label{"gb2312", "GBK"},
      Label{"gb_2312", "GBK"},
      Label{"gb_2312-80", "GBK"},
      Label{"gbk", "GBK"},
      Label{"iso-ir-58", "GBK"},
      Label{"x-gbk", "GBK"},
      Label{"gb18030", "gb18030"},
      Label{"big5", "Big5"},
      Label{"big5-hkscs", "Big5"},
      Label{"cn-big5", "Big5"},
      Label{"csbig5", "Big5"},
      Label{"x-x-big5", "Big5"},
      Label{"cseucpkdfmtjapanese", "EUC-JP"},
      Label{"euc-jp", "EUC-JP"},
      Label{"x-euc-jp", "EUC-JP"},
      Label{"csiso2022jp", "ISO-2022-JP"},
      Label{"iso-2022-jp", "ISO-2022-JP"},
      Label{"csshiftjis", "Shift_JIS"},
      Label{"ms932", "Shift_JIS"},
      Label{"ms_kanji", "Shift_JIS"},
      Label{"shift-jis", "Shift_JIS"},
      Label{"shift_jis", "Shift_JIS"},
      Label{"sjis", "Shift_JIS"},
      Label{"windows-31j", "Shift_JIS"},
      Label{"x-sjis", "Shift_JIS"},
      Label{"cseuckr", "EUC-KR"},
      Label{"csksc56011987", "EUC-KR"},
      Label{"euc-kr", "EUC-KR"},
      Label{"iso-ir-149", "EUC-KR"},
      Label{"korean", "EUC-KR"},
      Label{"ks_c_5601-1987", "EUC-KR"},
      Label{"ks_c_5601-1989", "EUC-KR"},
      Label{"ksc5601", "EUC-KR"},
      Label{"ksc_5601", "EUC-KR"},
      Label{"windows-949", "EUC-KR"},
      Label{"csiso2022kr", "replacement"},
      Label{"hz-gb-2312", "replacement"},
      Label{"iso-2022-cn", "replacement"},
      Label{"iso-2022-cn-ext", "replacement"},
      Label{"iso-2022-kr", "replacement"},
      Label{"replacement", "replacement"},
      Label{"unicodefffe", "UTF-16BE"},
      Label{"utf-16be", "UTF-16BE"},
      Label{"csunicode", "UTF-16LE"},
      Label{"iso-10646-ucs-2", "UTF-16LE"},
      Label{"ucs-2", "UTF-16LE"},
      Label{"unicode", "UTF-16LE"},
      Label{"unicodefeff", "UTF-16LE"},
      Label{"utf-16", "UTF-16LE"},
      Label{"utf-16le", "UTF-16LE"},
      Label{"x-user-defined", "x-user-defined"},
  };
  // Runs at compile time inside the constexpr lambda. Adding a label anywhere in the list is
  // enough, since its position is fixed here.
  std::sort(labels.begin(), labels.end(),
            [](const Label& a, const Label& b) { return a.label < b.label; });
  // The sorted array becomes kLabels; nothing modifies it afterwards.
  return labels;
}();

// Tab, LF, FF, CR and space only; vertical tab and non-ASCII spaces are not trimmed and make the
// lookup fail.
bool is_ascii_whitespace(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

}  // namespace

// Example: " latin1 " trims to "latin1", is found in kLabels and resolves to the windows-1252
// entry.
const WhatwgEncoding* encoding_for_label(std::string_view label) {
  while (!label.empty() && is_ascii_whitespace(label.front())) label.remove_prefix(1);
  while (!label.empty() && is_ascii_whitespace(label.back())) label.remove_suffix(1);
  // Only ASCII letters are folded; other bytes stay as they are and can never match a label.
  std::string lower(label);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // lower_bound returns the first label not less than the key, which is the match if one exists;
  // an empty key lands on the first label and fails the equality check.
  auto it = std::lower_bound(kLabels.begin(), kLabels.end(), lower,
                             [](const Label& l, const std::string& key) { return l.label < key; });
  // A miss gives nullptr, which encode_text reports as text_encoding_invalid.
  if (it == kLabels.end() || it->label != lower) return nullptr;
  // Never null, since every label names an entry of kEncodings.
  return encoding_named(it->name);
}

// The match is exact and case-sensitive against canonical names, not labels; "utf-8" here gives
// nullptr.
const WhatwgEncoding* encoding_named(std::string_view name) {
  // A linear scan, so it works for every entry without a separate index.
  for (const auto& e : kEncodings) {
    if (e.name == name) return &e;
  }
  // An unknown name gives nullptr.
  return nullptr;
}

// Every entry in declaration order, backed by static storage.
std::span<const WhatwgEncoding> all_encodings() { return kEncodings; }

// Picks the encoding text is actually written in. The returned reference is either a kEncodings
// entry or the caller's own argument, so the argument must outlive its use.
const WhatwgEncoding& output_encoding(const WhatwgEncoding& encoding) {
  switch (encoding.kind) {
    case Replacement:
    case Utf16LE:
    case Utf16BE:
      // UTF-8 must stay first in kEncodings. Replacement and both UTF-16 kinds are written as
      // UTF-8, which is why the "utf-16" label writes UTF-8 bytes.
      return kEncodings.front();
    default:
      // Every other kind is written in itself.
      return encoding;
  }
}

}  // namespace marlune
