/*
 * Tests decode_text_bytes against a table of edge cases and decode_utf16 directly. Each case gives
 * raw bytes and either the expected error or the expected text, encoding name and BOM flag. Each
 * successful case is decoded twice, once from a view and once through the overload that takes the
 * bytes over, and both must agree. The cases probe the order of the rules: BOMs first, then plain
 * UTF-8, then the detector, and that a failure under the chosen rule does not fall through.
 */
#include "text/text_decoding.h"

#include <gtest/gtest.h>

namespace marlune {
namespace {

// One case; when error is set, text, encoding and bom are ignored.
struct DecodingCase {
  const char* title;
  std::string bytes;
  const char* error;  // nullptr: decoding succeeds
  std::string text;
  const char* encoding;
  bool bom;
};

// Lets gtest print a case by its title rather than its raw bytes.
void PrintTo(const DecodingCase& c, std::ostream* os) { *os << c.title; }

class DecodeTextBytes : public ::testing::TestWithParam<DecodingCase> {};

TEST_P(DecodeTextBytes, GivesTextAndEncodingOrFails) {
  const auto& c = GetParam();
  auto result = decode_text_bytes(std::string_view(c.bytes));
  if (c.error) {
    // The message is built only when the assertion fails, that is when result holds a value, so
    // encoding.name is then present.
    ASSERT_FALSE(result.ok()) << "decoded as " << result->encoding.name;
    EXPECT_EQ(result.error(), c.error);
    return;
  }
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->text, c.text);
  EXPECT_EQ(result->encoding.name, c.encoding);
  EXPECT_EQ(result->encoding.bom, c.bom);

  // Taking the bytes over gives the same answer.
  auto owned = decode_text_bytes(std::string(c.bytes));
  // Only successful cases reach this point, so the owning overload is never tried on bytes
  // expected to fail.
  ASSERT_TRUE(owned.ok());
  EXPECT_EQ(owned->text, c.text);
  EXPECT_EQ(owned->encoding.name, c.encoding);
}

using namespace std::string_literals;

// Adjacent literals split a hex escape from a following letter that is a hex digit, which would
// otherwise be read into the escape; the s suffix keeps literals with NUL bytes whole instead of
// stopping at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DecodeTextBytes,
    ::testing::Values(
        DecodingCase{"empty file", "", nullptr, "", "UTF-8", false},
        DecodingCase{"UTF-8 BOM alone", "\xEF\xBB\xBF", nullptr, "", "UTF-8", true},
        DecodingCase{"UTF-8 BOM and text", "\xEF\xBB\xBF# T\xC3\xADtulo\n", nullptr,
                     "# T\xC3\xADtulo\n", "UTF-8", true},
        DecodingCase{"UTF-8 BOM then invalid UTF-8", "\xEF\xBB\xBFok \xE9t\xE9",
                     "text_encoding_invalid", "", "", false},
        DecodingCase{"second UTF-8 BOM is text",
                     "\xEF\xBB\xBF\xEF\xBB\xBF"
                     "a",
                     nullptr,
                     "\xEF\xBB\xBF"
                     "a",
                     "UTF-8", true},
        DecodingCase{"UTF-16LE BOM alone", "\xFF\xFE", nullptr, "", "UTF-16LE", true},
        DecodingCase{"UTF-16LE BOM and odd bytes",
                     "\xFF\xFE"
                     "A\0B"s,
                     "text_encoding_invalid", "", "", false},
        DecodingCase{"UTF-16BE BOM and A", "\xFE\xFF\x00\x41"s, nullptr, "A", "UTF-16BE", true},
        DecodingCase{"UTF-16LE text with a pair",
                     "\xFF\xFE"
                     "a\0\x3D\xD8\x00\xDE\r\0\n\0"s,
                     nullptr, "a\xF0\x9F\x98\x80\r\n", "UTF-16LE", true},
        DecodingCase{"UTF-16LE unpaired high surrogate",
                     "\xFF\xFE\x3D\xD8"
                     "a\0"s,
                     "text_encoding_invalid", "", "", false},
        DecodingCase{"UTF-16BE lone low surrogate", "\xFE\xFF\xDE\x00"s, "text_encoding_invalid",
                     "", "", false},
        DecodingCase{"UTF-16BE surrogate at the end",
                     "\xFE\xFF\x00"
                     "a\xD8\x3D"s,
                     "text_encoding_invalid", "", "", false},
        DecodingCase{"UTF-16 without BOM is not UTF-16", "a\0b\0"s, nullptr, "a\0b\0"s, "UTF-8",
                     false},
        DecodingCase{"CR LF and lone CR kept", "one\r\ntwo\rthree\n", nullptr,
                     "one\r\ntwo\rthree\n", "UTF-8", false},
        DecodingCase{"UTF-8 without BOM", "\xE4\xB8\xAD\xE6\x96\x87", nullptr,
                     "\xE4\xB8\xAD\xE6\x96\x87", "UTF-8", false},
        DecodingCase{"surrogate encoded in UTF-8 after BOM", "\xEF\xBB\xBF\xED\xA0\x80\xED\xB0\x80",
                     "text_encoding_invalid", "", "", false},
        DecodingCase{"overlong UTF-8 after BOM", "\xEF\xBB\xBF\xC0\xAF", "text_encoding_invalid",
                     "", "", false},
        DecodingCase{"truncated UTF-8 after BOM",
                     "\xEF\xBB\xBF"
                     "a\xE4\xB8",
                     "text_encoding_invalid", "", "", false},
        DecodingCase{"windows-1252 German through the detector",
                     "Die Stra\xDF"
                     "e f\xFChrt \xFC"
                     "ber die Br\xFC"
                     "cke nach K\xF6ln, "
                     "wo die M\xE4nner und Frauen sch\xF6ne Gr\xFC\xDF"
                     "e senden.\r\n",
                     nullptr,
                     "Die Stra\xC3\x9F"
                     "e f\xC3\xBChrt \xC3\xBC"
                     "ber die Br\xC3\xBC"
                     "cke nach K\xC3\xB6ln, "
                     "wo die M\xC3\xA4nner und Frauen sch\xC3\xB6ne Gr\xC3\xBC\xC3\x9F"
                     "e senden.\r\n",
                     "windows-1252", false},
        DecodingCase{
            "windows-1251 Russian through the detector",
            "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xDD\xF2\xEE \xEF\xF0\xEE\xF1\xF2\xEE\xE9 "
            "\xF2\xE5\xEA\xF1\xF2 \xED\xE0 \xF0\xF3\xF1\xF1\xEA\xEE\xEC \xFF\xE7\xFB\xEA\xE5.",
            nullptr,
            "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80! "
            "\xD0\xAD\xD1\x82\xD0\xBE \xD0\xBF\xD1\x80\xD0\xBE\xD1\x81\xD1\x82\xD0\xBE\xD0\xB9 "
            "\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82 \xD0\xBD\xD0\xB0 "
            "\xD1\x80\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xBE\xD0\xBC "
            "\xD1\x8F\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB5.",
            "windows-1251", false},
        DecodingCase{"binary bytes", "\x00\x9F\xFF\x81\x8D\x00\xC3\x28\xFE\xFE\x80\x01"s,
                     "text_encoding_invalid", "", "", false}),
    [](const auto& info) {
      // Case titles become test names by replacing each character that is not a letter or digit
      // with an underscore.
      std::string name;
      for (char c : std::string(info.param.title))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// The same surrogate pair and letter in both byte orders must give identical UTF-8, so the two
// ways of assembling a unit agree.
TEST(DecodeUtf16, BigAndLittleEndianGiveTheSameText) {
  auto le = decode_utf16(
      "\x3D\xD8\x00\xDE"
      "A\0"s,
      true);
  // The s suffix keeps the NUL before A in the string.
  auto be = decode_utf16("\xD8\x3D\xDE\x00\0A"s, false);
  ASSERT_TRUE(le.ok());
  ASSERT_TRUE(be.ok());
  EXPECT_EQ(le.value(),
            "\xF0\x9F\x98\x80"
            "A");
  EXPECT_EQ(be.value(), le.value());
}

// Three bytes cannot form whole code units, so the length check fails before any unit is read.
TEST(DecodeUtf16, OddLengthFails) {
  auto result = decode_utf16("A\0B"s, true);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "text_encoding_invalid");
}

}  // namespace
}  // namespace marlune
