/*
 * Tests encode_text in three parameterized suites. RoundTrip reads real file bytes with
 * decode_text_bytes and writes them back. EncodeText maps a name, a BOM flag and UTF-8 text to
 * exact bytes. EncodeTextFails checks the error code for bad names and unwritable text. The round
 * trip also tests detection, because the decoder must name the expected encoding from the bytes
 * alone.
 */
#include "text/text_encoder.h"

#include <gtest/gtest.h>

#include "text/text_decoding.h"

namespace marlune {
namespace {

using namespace std::string_literals;

// One file per encoding; the decoded encoding must carry exactly this name.
struct RoundTripCase {
  const char* encoding;
  // Cases holding NUL bytes use the s suffix, because a plain literal would stop at the first NUL
  // when converted to std::string.
  std::string bytes;  // a file in that encoding
};

// googletest prints a parameter through this overload, so failure messages show the encoding name
// rather than the raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.encoding; }

// A fixture with no state of its own; the cases come from the Files instantiation.
class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Reading a file and saving its text unchanged gives back the same bytes.
TEST_P(RoundTrip, DecodeThenEncodeGivesTheSameBytes) {
  const auto& c = GetParam();
  auto decoded = decode_text_bytes(std::string_view(c.bytes));
  // ASSERT stops the test here, so decoded is never dereferenced after a failed decode.
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  // EXPECT rather than ASSERT, so the bytes are still compared when detection names a different
  // encoding.
  EXPECT_EQ(decoded->encoding.name, c.encoding);
  // Name and BOM flag both come from the decoder, so any leading byte order mark survives only if
  // decode_text_bytes reported it.
  auto encoded = encode_text(decoded->text, decoded->encoding);
  ASSERT_TRUE(encoded.ok()) << encoded.error();
  EXPECT_EQ(encoded.value(), c.bytes);
}

// Where a hex escape is followed by a letter that is also a hex digit, the literal is split in
// two, because an escape takes every hex digit after it. The UTF-16 cases use the s suffix to keep
// their NUL bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, RoundTrip,
    ::testing::Values(
        // 中文文本编码测试，欧元符号€和“引号”——完全一致。
        RoundTripCase{"GBK",
                      "\xD6\xD0\xCE\xC4\xCE\xC4\xB1\xBE\xB1\xE0\xC2\xEB\xB2\xE2\xCA\xD4\xA3\xAC"
                      "\xC5\xB7\xD4\xAA\xB7\xFB\xBA\xC5\x80\xBA\xCD\xA1\xB0\xD2\xFD\xBA\xC5"
                      "\xA1\xB1\xA1\xAA\xA1\xAA\xCD\xEA\xC8\xAB\xD2\xBB\xD6\xC2\xA1\xA3\r\n"},
        // The same with a four-byte sequence (U+00E5) and the two-byte euro sign.
        RoundTripCase{"gb18030",
                      "\xD6\xD0\xCE\xC4\x81\x30\x8B\x34\xA2\xE3\xCE\xC4\xB1\xBE\xB1\xE0"
                      "\xC2\xEB\xA3\xAC\xCD\xEA\xC8\xAB\xD2\xBB\xD6\xC2\xA1\xA3\n"},
        // 繁體中文的測試文字，包含標點。
        RoundTripCase{"Big5",
                      "\xC1\x63\xC5\xE9\xA4\xA4\xA4\xE5\xAA\xBA\xB4\xFA\xB8\xD5\xA4\xE5\xA6\x72"
                      "\xA1\x41\xA5\x5D\xA7\x74\xBC\xD0\xC2\x49\xA1\x43\n"},
        // 日本語のテキストです。カタカナとひらがな、漢字。
        RoundTripCase{"Shift_JIS",
                      "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67"
                      "\x82\xC5\x82\xB7\x81\x42\x83\x4A\x83\x5E\x83\x4A\x83\x69\x82\xC6"
                      "\x82\xD0\x82\xE7\x82\xAA\x82\xC8\x81\x41\x8A\xBF\x8E\x9A\x81\x42\n"},
        RoundTripCase{"EUC-JP",
                      "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8"
                      "\xA4\xC7\xA4\xB9\xA1\xA3\xA5\xAB\xA5\xBF\xA5\xAB\xA5\xCA\xA4\xC8"
                      "\xA4\xD2\xA4\xE9\xA4\xAC\xA4\xCA\xA1\xA2\xB4\xC1\xBB\xFA\xA1\xA3\n"},
        // 한국어 텍스트입니다. 인코딩 시험.
        RoundTripCase{"EUC-KR",
                      "\xC7\xD1\xB1\xB9\xBE\xEE \xC5\xD8\xBD\xBA\xC6\xAE\xC0\xD4\xB4\xCF"
                      "\xB4\xD9. \xC0\xCE\xC4\xDA\xB5\xF9 \xBD\xC3\xC7\xE8.\n"},
        RoundTripCase{"windows-1251",
                      "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xDD\xF2\xEE "
                      "\xF0\xF3\xF1\xF1\xEA\xE8\xE9 \xF2\xE5\xEA\xF1\xF2 \x97 "
                      "\xAB\xEA\xE0\xE2\xFB\xF7\xEA\xE8\xBB \xB9 5.\r\n"},
        RoundTripCase{"KOI8-R",
                      "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2! \xFC\xD4\xCF \xD2\xD5\xD3\xD3"
                      "\xCB\xC9\xCA \xD4\xC5\xCB\xD3\xD4 \xD7 \xCB\xCF\xC4\xC9\xD2\xCF\xD7"
                      "\xCB\xC5 KOI8. \xE5\xDD\xC5 \xCF\xC4\xCE\xC1 \xD3\xD4\xD2\xCF\xCB"
                      "\xC1 \xD4\xC5\xCB\xD3\xD4\xC1.\n"},
        RoundTripCase{"windows-1252",
                      "Die Stra\xDF"
                      "e f\xFChrt \xFC"
                      "ber die Br\xFC"
                      "cke \x96 "
                      "\x84sch\xF6n\x93, sagt Fran\xE7ois f\xFCr 5 \x80.\r\n"},
        RoundTripCase{"ISO-8859-2",
                      "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1 ja\xBC\xF1. P\xF3jd\xBF"
                      "cie "
                      "k\xB3\xF3"
                      "d\xBC"
                      " do m\xEAki i \xB6wi\xEAtych \xBF"
                      "yczliwo\xB6"
                      "ci "
                      "pe\xB3nej g\xEAstej zieleni.\n"},
        RoundTripCase{"UTF-8", "\xEF\xBB\xBF# Titel\r\n\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x98\x80\n"},
        RoundTripCase{"UTF-16LE",
                      "\xFF\xFE"
                      "#\0 \0T\0\xE4\0\x2D\x4E\x3D\xD8\x00\xDE\r\0\n\0"s},
        RoundTripCase{"UTF-16BE", "\xFE\xFF\0#\0 \0T\0\xE4\x4E\x2D\xD8\x3D\xDE\x00\0\r\0\n"s}));

// Strings that must keep a NUL byte are written with the s suffix; the rest convert from plain
// literals.
struct EncodeCase {
  const char* name;
  bool bom;
  std::string text;
  // Exact expected output, with the BOM included when bom asks for one and the name is direct.
  std::string bytes;  // expected file bytes
};

class EncodeText : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeText, WritesTheBytesOfTheNamedEncoding) {
  const auto& c = GetParam();
  // The braces build a TextEncoding from name and BOM flag.
  auto encoded = encode_text(c.text, {c.name, c.bom});
  ASSERT_TRUE(encoded.ok()) << encoded.error();
  EXPECT_EQ(encoded.value(), c.bytes);
}

// The spellings show the routing in encode_text. "Utf-16BE" reaches the direct form because case
// is folded. " utf-8" has a space, so it goes through the label table and comes out without a BOM.
// The empty EUC-KR case shows that empty text yields empty bytes.
INSTANTIATE_TEST_SUITE_P(
    Names, EncodeText,
    ::testing::Values(EncodeCase{"UTF-8", true, "a",
                                 "\xEF\xBB\xBF"
                                 "a"},
                      EncodeCase{"utf8", false, "\xC3\xA4", "\xC3\xA4"},
                      EncodeCase{"UTF-16LE", false, "A\xC3\xA4", "A\0\xE4\0"s},
                      EncodeCase{"utf16le", true, "A",
                                 "\xFF\xFE"
                                 "A\0"s},
                      EncodeCase{"Utf-16BE", true, "A", "\xFE\xFF\0A"s},
                      EncodeCase{"utf16be", false, "\xF0\x9F\x98\x80", "\xD8\x3D\xDE\x00"s},
                      // Other names are labels; a BOM belongs to the six direct names only.
                      EncodeCase{"windows-1252", true, "\xE2\x82\xAC", "\x80"},
                      EncodeCase{" latin1 ", false, "\xC3\xA9", "\xE9"},
                      EncodeCase{" utf-8", true, "a", "a"},
                      // The UTF-16 labels and the replacement encoding write UTF-8.
                      EncodeCase{"utf-16", true, "\xC3\xA4", "\xC3\xA4"},
                      EncodeCase{"UNICODE", false, "\xC3\xA4", "\xC3\xA4"},
                      EncodeCase{"iso-2022-kr", false, "\xC3\xA4", "\xC3\xA4"},
                      EncodeCase{"GBK", false, "\xE2\x82\xAC", "\x80"},
                      EncodeCase{"gb18030", false, "\xE2\x82\xAC\xF0\x9F\x98\x80",
                                 "\xA2\xE3\x94\x39\xFC\x36"},
                      EncodeCase{"Shift_JIS", false, "\xC2\xA5\xE2\x88\x92", "\x5C\x81\x7C"},
                      EncodeCase{"x-user-defined", false, "a\xEF\x9E\x80", "a\x80"},
                      EncodeCase{"EUC-KR", false, "", ""}));

struct FailureCase {
  const char* name;
  std::string text;
  // The expected error code string.
  const char* error;
};

class EncodeTextFails : public ::testing::TestWithParam<FailureCase> {};

TEST_P(EncodeTextFails, WithTheErrorCode) {
  const auto& c = GetParam();
  // The BOM flag is always false here; no failure depends on it.
  auto encoded = encode_text(c.text, {c.name, false});
  ASSERT_FALSE(encoded.ok());
  EXPECT_EQ(encoded.error(), c.error);
}

// "utf-32" and "" are not labels, so they fail on lookup. The last case uses a direct name, so it
// fails in is_valid_utf8, which rejects any lead byte above 0xF4. The other cases fail while
// encoding characters that the named encoding has no form for.
INSTANTIATE_TEST_SUITE_P(
    Table, EncodeTextFails,
    ::testing::Values(
        FailureCase{"no-such-encoding", "abc", "text_encoding_invalid"},
        FailureCase{"utf-32", "abc", "text_encoding_invalid"},
        FailureCase{"", "", "text_encoding_invalid"},
        FailureCase{"windows-1252", "caf\xC3\xA9 \xE4\xB8\xAD", "text_encoding_unrepresentable"},
        FailureCase{"KOI8-R", "\xD1\x97", "text_encoding_unrepresentable"},  // Ukrainian yi
        FailureCase{"GBK", "\xF0\x9F\x98\x80", "text_encoding_unrepresentable"},
        FailureCase{"Big5", "\xE4\xB8\xAD\xC2\xAD",
                    "text_encoding_unrepresentable"},                               // soft hyphen
        FailureCase{"EUC-KR", "\xEE\x80\x80", "text_encoding_unrepresentable"},     // private use
        FailureCase{"Shift_JIS", "\xE2\x80\x8B", "text_encoding_unrepresentable"},  // ZWSP
        FailureCase{"UTF-8", "\xFF", "text_encoding_unrepresentable"}));

}  // namespace
}  // namespace marlune
