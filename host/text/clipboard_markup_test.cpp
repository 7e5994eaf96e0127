/*
 * Runs clipboard_markup_text over a table of byte strings, each paired with the text expected back
 * or with nothing, as one parameterized test per case: plain and marked UTF-8, both UTF-16 byte
 * orders, stray trailing bytes and NULs, invalid input, empty.
 */
#include "text/clipboard_markup.h"

#include <gtest/gtest.h>

namespace marlune {
namespace {

// One case: a title for the report, the bytes offered, and the expected result, where nullopt
// means rejection.
struct MarkupCase {
  const char* title;
  std::string bytes;
  std::optional<std::string> text;
};

// Makes gtest print a failing case by its title instead of dumping the struct's bytes.
void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.title; }

class ClipboardMarkup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(ClipboardMarkup, DecodesWhatBrowsersOffer) { EXPECT_EQ(clipboard_markup_text(GetParam().bytes), GetParam().text); }

using namespace std::string_literals;

// Cases with embedded NULs use the s suffix, since a plain literal would end at the first NUL when
// turned into std::string.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardMarkup,
    ::testing::Values(
        MarkupCase{"utf8", "<b>\xC3\xA9t\xC3\xA9</b>", "<b>\xC3\xA9t\xC3\xA9</b>"},
        MarkupCase{"utf8 with a byte order mark", "\xEF\xBB\xBF<p>x</p>", "<p>x</p>"},
        MarkupCase{"utf16 little endian with a NUL at the end", "\xFF\xFE<\0b\0>\0\xE9\0\0\0"s, "<b>\xC3\xA9"},
        MarkupCase{"utf16 big endian", "\xFE\xFF\0<\0p\0>\x4E\x2D"s, "<p>\xE4\xB8\xAD"},
        MarkupCase{"utf16 with an odd stray byte", "\xFF\xFEx\0y"s, "x"},
        MarkupCase{"utf16 with an unpaired surrogate", "\xFF\xFE\x00\xD8x\0"s, std::nullopt},
        MarkupCase{"neither utf8 nor marked utf16", "<p>caf\xE9</p>", std::nullopt},
        MarkupCase{"trailing NUL after utf8", "<p>x</p>\0"s, "<p>x</p>"},
        MarkupCase{"empty", "", ""}));

}  // namespace
}  // namespace marlune
