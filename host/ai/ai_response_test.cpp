/*
 * Table-driven tests of the response readers: the text of a whole answer for each protocol, model
 * listing pages with their next-page tokens, and HTTP error messages with key redaction. Each row
 * carries its own name. PrintTo and the name generator put that name into test names and failure
 * output.
 */
#include "ai/ai_response.h"

#include <gtest/gtest.h>

namespace marlune::ai {
namespace {

struct TextCase {
  const char* name;
  const char* protocol;
  const char* answer;
  const char* expected;  // text or error code
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ResponseText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ResponseText, ReadsTheWholeAnswer) {
  auto r = ai_response_text(Json::parse(GetParam().answer), GetParam().protocol);
  // A success and a failure are compared against the same expected field, so a row can expect
  // either text or an error code.
  EXPECT_EQ(r ? r.value() : r.error(), GetParam().expected);
}

// Covers the three JSON paths, a null content, an empty choices array, skipped thought parts, a
// non-string text, an unknown protocol falling back to the Gemini paths, and a blank answer.
INSTANTIATE_TEST_SUITE_P(
    Table, ResponseText,
    ::testing::Values(
        TextCase{"openai", "openai", R"({"choices":[{"message":{"content":"  Done.\n"}}]})", "Done."},
        TextCase{"openai_no_string", "openai", R"({"choices":[{"message":{"content":null}}]})", "ai_response_empty"},
        TextCase{"openai_no_choices", "openai", R"({"choices":[]})", "ai_response_empty"},
        TextCase{"anthropic_skips_thought", "anthropic",
                 R"({"content":[{"type":"thinking","text":"hm","thought":true},{"type":"text","text":"A"},{"text":"B"}]})",
                 "AB"},
        TextCase{"gemini_parts", "gemini",
                 R"({"candidates":[{"content":{"parts":[{"text":"x","thought":true},{"text":"Y"},{"text":1}]}}]})", "Y"},
        TextCase{"unknown_protocol_reads_like_gemini", "other",
                 R"({"candidates":[{"content":{"parts":[{"text":"G"}]}}]})", "G"},
        TextCase{"blank", "anthropic", R"({"content":[{"text":"  "}]})", "ai_response_empty"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PageCase {
  const char* name;
  const char* protocol;
  const char* page;
  std::vector<std::string> models;  // empty with `invalid` for an error
  bool invalid;
  std::optional<std::string> next;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class ModelPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(ModelPages, ReadsEntriesAndNextToken) {
  const auto& c = GetParam();
  Json page = Json::parse(c.page);
  auto ids = ai_model_page(page, c.protocol);
  // The next token is checked only for valid pages; rows marked invalid leave next as nullopt
  // untested.
  if (c.invalid) {
    ASSERT_FALSE(ids);
    EXPECT_EQ(ids.error(), "ai_response_invalid");
    return;
  }
  ASSERT_TRUE(ids);
  EXPECT_EQ(ids.value(), c.models);
  // The token is read from the same page, so each valid row checks both readers on one body.
  EXPECT_EQ(ai_next_page_token(page, c.protocol), c.next);
}

// The openai row mixes an empty id, a numeric id, an entry without an id and a bare string among
// the valid entries; only "b" and "a" survive, in that order. The anthropic row shows that every
// protocol other than Gemini uses the data and has_more shape.
INSTANTIATE_TEST_SUITE_P(
    Table, ModelPages,
    ::testing::Values(
        PageCase{"openai", "openai", R"({"data":[{"id":"b"},{"id":""},{"id":7},{"x":1},"s",{"id":"a"}],"has_more":false})",
                 {"b", "a"}, false, std::nullopt},
        PageCase{"openai_more", "openai", R"({"data":[{"id":"a"}],"has_more":true,"last_id":"a"})", {"a"}, false,
                 "a"},
        PageCase{"has_more_false_ignores_last_id", "anthropic", R"({"data":[],"has_more":false,"last_id":"a"})", {},
                 false, std::nullopt},
        PageCase{"empty_token_ends", "openai", R"({"data":[],"has_more":true,"last_id":""})", {}, false, std::nullopt},
        PageCase{"missing_array", "openai", R"({"models":[]})", {}, true, std::nullopt},
        PageCase{"gemini_filter_and_prefix", "gemini",
                 R"({"models":[
                   {"name":"models/gemini-2.5-pro","supportedGenerationMethods":["generateContent","countTokens"]},
                   {"name":"models/embedding-001","supportedGenerationMethods":["embedContent"]},
                   {"name":"models/no-methods"},
                   {"name":"models/models/double","supportedGenerationMethods":["generateContent"]},
                   {"name":"models/","supportedGenerationMethods":["generateContent"]}],
                   "nextPageToken":"tok"})",
                 {"gemini-2.5-pro", "double"}, false, "tok"},
        PageCase{"gemini_missing_array", "gemini", R"({"data":[]})", {}, true, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  long status;
  std::string body;
  std::string key;
  std::string expected;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class HttpErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(HttpErrors, BuildsTheMessage) {
  const auto& c = GetParam();
  std::string message = ai_http_error(c.status, c.body, c.key);
  EXPECT_EQ(message, c.expected);
  // Beyond the exact text, a non-empty key must not appear anywhere in the message; rows with an
  // empty key skip this, because finding an empty string always succeeds.
  if (!c.key.empty()) {
    EXPECT_EQ(message.find(c.key), std::string::npos);
  }
}

// The key that the redaction rows plant in bodies; the assertions look for this exact spelling.
const std::string kKey = "sk-test-0123456789abcdef";

// In key_across_the_cut the body is 230 a, the 24-character key and 100 b. Redacting first gives
// 230 a, the 10-character marker and 100 b, and the 240-character cut ends right after the marker,
// so no b is left. In cut_counts_characters the three-byte 错 replaces three x, leaving 297 x, and
// the cut keeps 错 plus 239 x. In escaped_key_in_json the raw body has no match, so only the parsed
// message is redacted.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpErrors,
    ::testing::Values(
        ErrorCase{"error_message", 401, R"({"error":{"message":"Invalid key )" + kKey + R"( given"}})", kKey,
                  "ai_http_401: Invalid key [redacted] given"},
        ErrorCase{"escaped_key_in_json", 401, R"({"error":{"message":"bad \u0073k-test-0123456789abcdef"}})", kKey,
                  "ai_http_401: bad [redacted]"},
        ErrorCase{"top_level_message", 429, R"({"message":"slow down"})", "", "ai_http_429: slow down"},
        ErrorCase{"error_message_not_string_falls_back", 500, R"({"error":{"message":5},"message":"m"})", "",
                  "ai_http_500: m"},
        ErrorCase{"plain_text_cut_to_240", 502, std::string(1000, 'e'), "", "ai_http_502: " + std::string(240, 'e')},
        ErrorCase{"cut_counts_characters", 502, std::string(300, 'x').replace(0, 3, "错"), "",
                  "ai_http_502: 错" + std::string(239, 'x')},
        ErrorCase{"invalid_utf8_replaced", 400, "bad \xff byte", "", "ai_http_400: bad \xEF\xBF\xBD byte"},
        // The key straddles the cut: no piece of it survives.
        ErrorCase{"key_across_the_cut", 500, std::string(230, 'a') + kKey + std::string(100, 'b'), kKey,
                  "ai_http_500: " + std::string(230, 'a') + "[redacted]" + std::string(0, 'b')},
        ErrorCase{"empty_key_redacts_nothing", 400, R"({"error":{"message":"no key"}})", "", "ai_http_400: no key"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marlune::ai
