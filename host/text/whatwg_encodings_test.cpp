/*
 * Checks the encoding table against the standard from two sides. Label lookups must give the
 * expected canonical name or null, and decode_legacy must turn raw bytes of each legacy encoding
 * into the expected UTF-8 or fail. Two value-parameterized suites run table rows through one test
 * body each. Two plain tests walk all_encodings() to prove that every canonical name is its own
 * label and that every single-byte or multi-byte entry has a converter.
 */
#include "text/whatwg_encodings.h"

#include <gtest/gtest.h>

#include "text/legacy_codec.h"

namespace marlune {
namespace {

// One row of the label table: the label as given and the canonical name it must resolve to.
struct LabelCase {
  const char* label;
  const char* name;  // nullptr: no label of the standard
};

class LabelLookup : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelLookup, GivesTheCanonicalName) {
  const auto& c = GetParam();
  const WhatwgEncoding* encoding = encoding_for_label(c.label);
  // A null expected name means the lookup must fail; the streamed name is evaluated only when the
  // check fails, that is when a pointer did come back.
  if (!c.name) {
    EXPECT_EQ(encoding, nullptr) << encoding->name;
    return;
  }
  // ASSERT rather than EXPECT, because the next line dereferences the pointer.
  ASSERT_NE(encoding, nullptr);
  EXPECT_EQ(encoding->name, c.name);
}

// The rows cover ASCII case folding ("UTF8"), trimming of tab, line feed, form feed, carriage
// return and space, and labels that resolve to another name ("latin1" and "US-ASCII" to
// windows-1252, "utf-16" to UTF-16LE, "iso-2022-kr" to replacement). The refused rows show that a
// vertical tab and a non-ASCII space are not trimmed, and that near spellings and the empty string
// are no labels.
INSTANTIATE_TEST_SUITE_P(
    Table, LabelLookup,
    ::testing::Values(
        LabelCase{"utf-8", "UTF-8"}, LabelCase{"UTF8", "UTF-8"},
        LabelCase{" \t\nunicode-1-1-utf-8\f\r ", "UTF-8"}, LabelCase{"latin1", "windows-1252"},
        LabelCase{"US-ASCII", "windows-1252"}, LabelCase{"iso-8859-1", "windows-1252"},
        LabelCase{"ISO-8859-9", "windows-1254"}, LabelCase{"tis-620", "windows-874"},
        LabelCase{"iso-8859-11", "windows-874"}, LabelCase{"gb2312", "GBK"},
        LabelCase{"GB18030", "gb18030"}, LabelCase{"big5-hkscs", "Big5"},
        LabelCase{"ms932", "Shift_JIS"}, LabelCase{"windows-31j", "Shift_JIS"},
        LabelCase{"x-euc-jp", "EUC-JP"}, LabelCase{"windows-949", "EUC-KR"},
        LabelCase{"koi8-ru", "KOI8-U"}, LabelCase{"koi", "KOI8-R"}, LabelCase{"cp866", "IBM866"},
        LabelCase{"x-mac-ukrainian", "x-mac-cyrillic"}, LabelCase{"mac", "macintosh"},
        LabelCase{"logical", "ISO-8859-8-I"}, LabelCase{"visual", "ISO-8859-8"},
        LabelCase{"utf-16", "UTF-16LE"}, LabelCase{"unicodefffe", "UTF-16BE"},
        LabelCase{"iso-2022-kr", "replacement"}, LabelCase{"hz-gb-2312", "replacement"},
        LabelCase{"x-user-defined", "x-user-defined"},
        // Not labels: close spellings, other white space, other standards.
        LabelCase{"utf-7", nullptr}, LabelCase{"latin-1", nullptr},
        LabelCase{"windows-1252\v", nullptr}, LabelCase{"\xC2\xA0utf-8", nullptr},
        LabelCase{"utf-32", nullptr}, LabelCase{"cp936", nullptr}, LabelCase{"", nullptr}));

TEST(WhatwgEncodings, EveryCanonicalNameIsALabelOfItself) {
  for (const auto& encoding : all_encodings()) {
    // Lookup by the canonical name itself must succeed even for mixed-case names such as
    // "Shift_JIS", because lookup ignores ASCII case.
    const WhatwgEncoding* found = encoding_for_label(encoding.name);
    ASSERT_NE(found, nullptr) << encoding.name;
    // A reported name must be accepted again when the file is written back.
    EXPECT_EQ(found->name, encoding.name);
  }
}

TEST(WhatwgEncodings, EveryLegacyEncodingHasAWorkingConverter) {
  for (const auto& encoding : all_encodings()) {
    // UTF-8, UTF-16 and replacement entries have no legacy converter and are skipped.
    if (encoding.kind != EncodingKind::SingleByte && encoding.kind != EncodingKind::MultiByte)
      continue;
    // ASCII text with CR LF must come back unchanged, which also proves that the ICU converter
    // named by the entry can be used at all.
    auto decoded = decode_legacy("plain ASCII\r\n", encoding);
    ASSERT_TRUE(decoded.ok()) << encoding.name;
    EXPECT_EQ(decoded.value(), "plain ASCII\r\n") << encoding.name;
  }
}

struct ByteCase {
  const char* encoding;
  std::string bytes;
  const char* text;  // UTF-8; nullptr: the bytes are malformed in this encoding
};

class LegacyDecoding : public ::testing::TestWithParam<ByteCase> {};

// The places where the ICU tables differ from the standard's indexes are patched.
TEST_P(LegacyDecoding, FollowsTheStandardsIndexes) {
  const auto& c = GetParam();
  // encoding_named is dereferenced without a check, so each row must use an exact canonical name.
  auto decoded = decode_legacy(c.bytes, *encoding_named(c.encoding));
  // Malformed bytes must make the whole decode fail rather than yield replacement characters.
  if (!c.text) {
    EXPECT_FALSE(decoded.ok()) << c.encoding;
    return;
  }
  ASSERT_TRUE(decoded.ok()) << c.encoding;
  EXPECT_EQ(decoded.value(), c.text) << c.encoding;
}

// Each row pairs raw bytes with the UTF-8 that the standard's index gives, or with null where the
// bytes are malformed; Big5, EUC-JP, EUC-KR and Shift_JIS each have both an accepted and a refused
// row.
INSTANTIATE_TEST_SUITE_P(
    Table, LegacyDecoding,
    ::testing::Values(ByteCase{"windows-1252", "\x80\x81\x9D", "\xE2\x82\xAC\xC2\x81\xC2\x9D"},
                      ByteCase{"IBM866", "\x1A\x1C\x7F", "\x1A\x1C\x7F"},
                      ByteCase{"KOI8-U", "\xAE\xBE", "\xD1\x9E\xD0\x8E"},
                      ByteCase{"windows-874", "\xDB", nullptr},
                      ByteCase{"windows-1253", "\xAA", nullptr},
                      ByteCase{"windows-1255", "\xCA", "\xD6\xBA"},
                      ByteCase{"ISO-8859-16", "\xAA\xDE", "\xC8\x98\xC8\x9A"},
                      ByteCase{"x-user-defined", "a\x80\xFF", "a\xEF\x9E\x80\xEF\x9F\xBF"},
                      ByteCase{"GBK", "\x80\xD6\xD0", "\xE2\x82\xAC\xE4\xB8\xAD"},
                      ByteCase{"gb18030", "\x81\x30\x81\x30", "\xC2\x80"},
                      ByteCase{"Big5", "\xA3\xC0\xA4\x40", "\xE2\x90\x80\xE4\xB8\x80"},
                      ByteCase{"Big5", "\x81\x40", nullptr},
                      ByteCase{"Shift_JIS", "\x1A\x7F\x80\x82\xA0", "\x1A\x7F\xC2\x80\xE3\x81\x82"},
                      ByteCase{"EUC-JP", "\x80", nullptr},
                      ByteCase{"EUC-JP", "\xA4\xA2\x8E\xB1", "\xE3\x81\x82\xEF\xBD\xB1"},
                      ByteCase{"EUC-KR", "\xC9\xA1", nullptr},
                      ByteCase{"EUC-KR", "\xB0\xA1", "\xEA\xB0\x80"},
                      ByteCase{"Shift_JIS", "\x82", nullptr}));

}  // namespace
}  // namespace marlune
