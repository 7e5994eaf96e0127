#include "ai/ai_request.h"

#include <gtest/gtest.h>

namespace marlune::ai {
namespace {

AiGenerateRequest valid_request() {
  AiGenerateRequest r;
  r.provider = "deepseek";
  r.protocol = "openai";
  r.baseUrl = "https://api.example.com/v1";
  r.model = "deepseek-chat";
  r.instruction = "Polish";
  r.content = "# Title";
  return r;
}

struct ValidationCase {
  const char* name;
  void (*change)(AiGenerateRequest&);
  const char* expected;  // base URL, or error code
};

void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }

class ValidationCases : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ValidationCases, FirstFailureWins) {
  auto r = valid_request();
  GetParam().change(r);
  auto checked = validate_ai_request(r);
  EXPECT_EQ(checked ? checked.value() : checked.error(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ValidationCases,
    ::testing::Values(
        ValidationCase{"valid", [](AiGenerateRequest&) {}, "https://api.example.com/v1/"},
        ValidationCase{"content_empty", [](AiGenerateRequest& r) { r.content = ""; }, "ai_content_empty"},
        ValidationCase{"content_blank", [](AiGenerateRequest& r) { r.content = " \n\t\u3000"; }, "ai_content_empty"},
        ValidationCase{"content_at_limit", [](AiGenerateRequest& r) { r.content = std::string(1'000'000, 'x'); },
                       "https://api.example.com/v1/"},
        ValidationCase{"content_over_limit", [](AiGenerateRequest& r) { r.content = std::string(1'000'001, 'x'); },
                       "ai_content_too_large"},
        ValidationCase{"content_over_limit_in_utf8_bytes",
                       [](AiGenerateRequest& r) {
                         r.content = "x";
                         for (int i = 0; i < 333'334; ++i) r.content += "字";  // 1,000,003 bytes
                       },
                       "ai_content_too_large"},
        ValidationCase{"model_blank", [](AiGenerateRequest& r) { r.model = "  "; }, "ai_model_invalid"},
        ValidationCase{"model_at_limit", [](AiGenerateRequest& r) { r.model = std::string(160, 'm'); },
                       "https://api.example.com/v1/"},
        ValidationCase{"model_over_limit", [](AiGenerateRequest& r) { r.model = std::string(161, 'm'); },
                       "ai_model_invalid"},
        ValidationCase{"model_over_limit_untrimmed", [](AiGenerateRequest& r) { r.model = std::string(160, 'm') + " "; },
                       "ai_model_invalid"},
        ValidationCase{"endpoint_invalid", [](AiGenerateRequest& r) { r.baseUrl = "ftp://x"; }, "ai_endpoint_invalid"},
        // Order: content before model before endpoint.
        ValidationCase{"content_checked_before_model",
                       [](AiGenerateRequest& r) {
                         r.content = "";
                         r.model = "";
                         r.baseUrl = "";
                       },
                       "ai_content_empty"},
        ValidationCase{"model_checked_before_endpoint",
                       [](AiGenerateRequest& r) {
                         r.model = "";
                         r.baseUrl = "";
                       },
                       "ai_model_invalid"},
        // The protocol and the gemini model rule come later, when the request is built.
        ValidationCase{"protocol_not_checked_here", [](AiGenerateRequest& r) { r.protocol = "cohere"; },
                       "https://api.example.com/v1/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserMessage, TrimsTheInstructionOnly) {
  auto r = valid_request();
  r.instruction = "  Summarize \n";
  r.content = "  body\n";
  EXPECT_EQ(ai_user_message(r), "Instruction:\nSummarize\n\nMarkdown content:\n  body\n");
}

TEST(SystemPrompt, IsTheFixedText) { EXPECT_EQ(std::string(kSystemPrompt).size(), 213u); }

struct GeminiModelCase {
  const char* model;
  bool ok;
};

class GeminiModels : public ::testing::TestWithParam<GeminiModelCase> {};

TEST_P(GeminiModels, OnlyLettersDigitsDashDotUnderscore) {
  auto r = valid_request();
  r.protocol = "gemini";
  r.model = GetParam().model;
  auto http = build_generate_request(r, "https://g.example/v1beta/", "k");
  if (GetParam().ok) {
    ASSERT_TRUE(http) << http.error();
    EXPECT_EQ(http->url, std::string("https://g.example/v1beta/models/") + GetParam().model +
                             ":streamGenerateContent?alt=sse");
  } else {
    ASSERT_FALSE(http);
    EXPECT_EQ(http.error(), "ai_model_invalid");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, GeminiModels,
                         ::testing::Values(GeminiModelCase{"gemini-2.5-flash", true}, GeminiModelCase{"a_b.c-1", true},
                                           GeminiModelCase{"gemini 2.5", false}, GeminiModelCase{"models/x", false},
                                           GeminiModelCase{"x?alt=json", false}, GeminiModelCase{"模型", false}));

TEST(BuildRequest, UnknownProtocolIsRefused) {
  auto r = valid_request();
  r.protocol = "OpenAI";
  auto http = build_generate_request(r, "https://api.example.com/v1/", "");
  ASSERT_FALSE(http);
  EXPECT_EQ(http.error(), "ai_protocol_invalid");
  auto list = build_models_request("cohere", "https://api.example.com/v1/", "", std::nullopt);
  ASSERT_FALSE(list);
  EXPECT_EQ(list.error(), "ai_protocol_invalid");
}

TEST(FromJson, ReadsOptionalFields) {
  Json args = {{"provider", "p"}, {"protocol", "openai"}, {"baseUrl", "u"},   {"model", "m"},
               {"instruction", "i"}, {"content", "c"},   {"temperature", nullptr}, {"maxTokens", 4096},
               {"requiresKey", true}};
  auto r = AiGenerateRequest::from_json(args);
  EXPECT_FALSE(r.temperature.has_value());
  EXPECT_EQ(r.maxTokens, 4096u);
  EXPECT_TRUE(r.requiresKey);
  auto m = AiModelsRequest::from_json({{"provider", "p"}, {"protocol", "gemini"}, {"baseUrl", "u"}, {"requiresKey", false}});
  EXPECT_FALSE(m.apiKey.has_value());
}

}  // namespace
}  // namespace marlune::ai
