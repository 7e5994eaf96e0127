#include "ai/ai_endpoint.h"

#include <gtest/gtest.h>

namespace marlune::ai {
namespace {

struct EndpointCase {
  const char* input;
  const char* expected;  // base URL, or the error code
};

void PrintTo(const EndpointCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class EndpointCases : public ::testing::TestWithParam<EndpointCase> {};

TEST_P(EndpointCases, Normalises) {
  auto r = ai_endpoint(GetParam().input);
  EXPECT_EQ(r ? r.value() : r.error(), GetParam().expected) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Table, EndpointCases,
    ::testing::Values(
        // The same base, however the path was pasted.
        EndpointCase{"https://api.example.com/v1", "https://api.example.com/v1/"},
        EndpointCase{"https://api.example.com/v1/", "https://api.example.com/v1/"},
        EndpointCase{"https://api.example.com/v1///", "https://api.example.com/v1/"},
        EndpointCase{"https://api.example.com/v1/chat/completions", "https://api.example.com/v1/"},
        EndpointCase{"https://api.example.com/v1/chat/completions/", "https://api.example.com/v1/"},
        EndpointCase{"https://api.example.com/v1/messages", "https://api.example.com/v1/"},
        EndpointCase{"https://api.example.com/v1beta/models", "https://api.example.com/v1beta/"},
        // Only the first matching suffix goes.
        EndpointCase{"https://h.example/v1/models/models", "https://h.example/v1/models/"},
        EndpointCase{"https://h.example/chat/completions", "https://h.example/"},
        EndpointCase{"https://api.example.com", "https://api.example.com/"},
        EndpointCase{"https://api.example.com/", "https://api.example.com/"},
        EndpointCase{"  http://127.0.0.1:11434/v1 \n", "http://127.0.0.1:11434/v1/"},
        EndpointCase{"\u3000https://api.example.com/v1\u3000", "https://api.example.com/v1/"},
        EndpointCase{"HTTPS://api.example.com/api/paas/v4", "https://api.example.com/api/paas/v4/"},
        EndpointCase{"http://[::1]:8080/v1", "http://[::1]:8080/v1/"},
        EndpointCase{"https://h.example/a@b/v1", "https://h.example/a@b/v1/"},
        // Refused.
        EndpointCase{"", "ai_endpoint_invalid"},
        EndpointCase{"   ", "ai_endpoint_invalid"},
        EndpointCase{"api.example.com/v1", "ai_endpoint_invalid"},
        EndpointCase{"/v1", "ai_endpoint_invalid"},
        EndpointCase{"ftp://api.example.com/v1", "ai_endpoint_invalid"},
        EndpointCase{"file:///etc/passwd", "ai_endpoint_invalid"},
        EndpointCase{"https://api.example.com/v1?key=1", "ai_endpoint_invalid"},
        EndpointCase{"https://api.example.com/v1?", "ai_endpoint_invalid"},
        EndpointCase{"https://api.example.com/v1#top", "ai_endpoint_invalid"},
        EndpointCase{"https://user:pass@api.example.com/v1", "ai_endpoint_invalid"},
        EndpointCase{"https://user@api.example.com/v1", "ai_endpoint_invalid"},
        EndpointCase{"https://@api.example.com/v1", "ai_endpoint_invalid"},
        EndpointCase{"https://", "ai_endpoint_invalid"},
        EndpointCase{"https://api.example.com:99999/v1", "ai_endpoint_invalid"}));

TEST(RequestUrl, AppendsToTheBase) {
  auto url = request_url("https://h.example/v1/", "models?after_id=" + query_escape("a b/c&d"));
  ASSERT_TRUE(url);
  EXPECT_EQ(url.value(), "https://h.example/v1/models?after_id=a%20b%2Fc%26d");
}

}  // namespace
}  // namespace marlune::ai
