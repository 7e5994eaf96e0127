/*
 * Drives list_ai_models against a scripted local provider and checks both the model list it
 * answers and the HTTP requests it sent. Each test queues responses with provider().respond in the
 * order the listing will fetch pages, then reads provider().requests() for URLs, methods and
 * headers. The fixture builds requests for a named protocol and hands the lister a key reader that
 * counts its calls, so tests can tell whether the stored key was read at all. Parameterised suites
 * cover the per-protocol key headers and the error codes that end a listing.
 */
#include "ai/model_listing.h"

#include <gtest/gtest.h>

#include "ai/testing/provider_test.h"

namespace marlune::ai {
namespace {

using testing::ProviderTest;

// Wraps a JSON page as a scripted response with a JSON content type and the page serialised as the
// body; no status is set, and the success tests below pass with that.
Json json_page(const Json& page) { return Json{{"headers", {{"content-type", "application/json"}}}, {"body", page.dump()}}; }

class ModelListing : public ProviderTest {
 protected:
  // Every request names the custom provider, with baseUrl pointing at the scripted server under
  // `path`; the lister appends /models itself, so "/v1" is fetched as "/v1/models".
  AiModelsRequest request(const std::string& protocol, const std::string& path = "/v1") {
    AiModelsRequest r;
    r.provider = "custom";
    r.protocol = protocol;
    r.baseUrl = provider().url(path);
    return r;
  }
  Result<std::vector<std::string>> list(const AiModelsRequest& r, const ListingLimits& limits = {}) {
    return list_ai_models(r, read_key_, limits);
  }

  int key_reads_ = 0;
  std::string stored_key_ = "sk-stored";
  // Key reader handed to the lister: it counts each call so tests can assert the stored key was
  // never fetched, and it answers ai_key_missing once a test clears stored_key_.
  KeyReader read_key_ = [this](const std::string&) -> Result<std::string> {
    ++key_reads_;
    if (stored_key_.empty()) return error("ai_key_missing");
    return stored_key_;
  };
};

// Two pages: the first has has_more with a last_id, the second ends the listing. "beta", sent on
// both pages, appears once, and the merged list is sorted by plain byte comparison, so capitalised
// ids come first: Alpha, Zeta, alpha, beta, zeta. The second request sends last_id back as
// after_id, percent-encoded: '/' as %2F, ' ' as %20 and '+' as %2B.
TEST_F(ModelListing, PagesAreMergedWithoutDuplicatesInByteOrder) {
  provider().respond(json_page({{"data", {{{"id", "zeta"}}, {{"id", "Alpha"}}, {{"id", "beta"}}}},
                                {"has_more", true},
                                {"last_id", "beta/1 +"}}));
  provider().respond(json_page({{"data", {{{"id", "beta"}}, {{"id", "alpha"}}, {{"id", "Zeta"}}}}, {"has_more", false}}));
  auto r = request("openai");
  r.requiresKey = true;
  auto models = list(r);
  ASSERT_TRUE(models) << models.error();
  EXPECT_EQ(models.value(), (std::vector<std::string>{"Alpha", "Zeta", "alpha", "beta", "zeta"}));

  // The listing is a bodiless GET: the stored key goes in a Bearer Authorization header, with no
  // Content-Type and an empty body.
  auto seen = provider().requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].url, "/v1/models");
  EXPECT_EQ(seen[1].url, "/v1/models?after_id=beta%2F1%20%2B");
  EXPECT_EQ(seen[0].header("Authorization"), "Bearer sk-stored");
  EXPECT_EQ(seen[0].header("Content-Type"), std::nullopt);
  EXPECT_EQ(seen[0].body, "");
}

// One row of the header table; a nullopt value means that header must be absent from the request.
struct HeaderCase {
  const char* protocol;
  const char* path;
  std::vector<std::pair<std::string, std::optional<std::string>>> headers;
};

class ListingHeaders : public ModelListing, public ::testing::WithParamInterface<HeaderCase> {};

// The typed key is sent with its spaces trimmed and the stored key is never read (key_reads_ stays
// 0), even though requiresKey is set.
TEST_P(ListingHeaders, CarryTheKeyAsTheProtocolWants) {
  auto r = request(GetParam().protocol, GetParam().path);
  r.apiKey = "  sk-typed  ";  // a typed key wins over the stored one, trimmed
  r.requiresKey = true;
  ASSERT_TRUE(list(r));
  EXPECT_EQ(key_reads_, 0);
  auto seen = provider().requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].url, std::string(GetParam().path) + "/models");
  for (const auto& [name, value] : GetParam().headers) EXPECT_EQ(seen[0].header(name), value) << name;
}

// openai sends a Bearer Authorization header; anthropic sends x-api-key plus a fixed
// anthropic-version header; gemini sends x-goog-api-key under /v1beta. Each row also checks that
// the other scheme's header is absent.
INSTANTIATE_TEST_SUITE_P(
    Table, ListingHeaders,
    ::testing::Values(
        HeaderCase{"openai", "/v1", {{"Authorization", "Bearer sk-typed"}, {"x-api-key", std::nullopt}}},
        HeaderCase{"anthropic",
                   "/v1",
                   {{"x-api-key", "sk-typed"}, {"anthropic-version", "2023-06-01"}, {"Authorization", std::nullopt}}},
        HeaderCase{"gemini", "/v1beta", {{"x-goog-api-key", "sk-typed"}, {"Authorization", std::nullopt}}}));

// A key of only spaces trims to empty; without requiresKey the lister neither reads the stored key
// nor sends Authorization.
TEST_F(ModelListing, NoKeyNoAuthorization) {
  auto r = request("openai");
  r.apiKey = "   ";
  ASSERT_TRUE(list(r));
  EXPECT_EQ(key_reads_, 0);
  EXPECT_EQ(provider().requests().at(0).header("Authorization"), std::nullopt);
}

// Only models whose supportedGenerationMethods include generateContent are kept, so the embedding
// model drops out. The models/ prefix is stripped, even when doubled, which leaves
// gemini-2.5-flash. nextPageToken goes back as pageToken with '=' encoded as %3D.
TEST_F(ModelListing, GeminiKeepsGenerateContentModelsAndFollowsPageTokens) {
  provider().respond(json_page(
      {{"models",
        {{{"name", "models/gemini-2.5-pro"}, {"supportedGenerationMethods", {"generateContent", "countTokens"}}},
         {{"name", "models/text-embedding-004"}, {"supportedGenerationMethods", {"embedContent"}}}}},
       {"nextPageToken", "next=1"}}));
  provider().respond(json_page(
      {{"models", {{{"name", "models/models/gemini-2.5-flash"}, {"supportedGenerationMethods", {"generateContent"}}}}}}));
  auto models = list(request("gemini", "/v1beta"));
  ASSERT_TRUE(models) << models.error();
  EXPECT_EQ(models.value(), (std::vector<std::string>{"gemini-2.5-flash", "gemini-2.5-pro"}));
  EXPECT_EQ(provider().requests().at(1).url, "/v1beta/models?pageToken=next%3D1");
}

// The name becomes the test id, the script is the single response the provider gives, and expected
// is the exact error string.
struct FailureCase {
  const char* name;
  Json script;
  const char* expected;
};

// Prints only the name, so gtest output does not dump the Json script.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ListingFailures : public ModelListing, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ListingFailures, EndTheListing) {
  provider().respond(GetParam().script);
  auto r = request("openai");
  r.apiKey = "sk-secret-777";
  auto models = list(r);
  ASSERT_FALSE(models);
  EXPECT_EQ(models.error(), GetParam().expected);
}

// 404 and 405 mean listing is unsupported. Other statuses become ai_http_<status> followed by the
// body's error.message or the raw body, with the typed key replaced by [redacted]. A 302 is
// reported, not followed. A page with no non-blank id is ai_models_empty. An unparsable body, or a
// page without the protocol's array, is ai_response_invalid. A body closed short of its
// content-length is a network error.
INSTANTIATE_TEST_SUITE_P(
    Table, ListingFailures,
    ::testing::Values(
        FailureCase{"not_found", {{"status", 404}, {"body", "no"}}, "ai_models_unsupported"},
        FailureCase{"method_not_allowed", {{"status", 405}}, "ai_models_unsupported"},
        FailureCase{"server_error_with_key",
                    {{"status", 401}, {"body", R"({"error":{"message":"bad key sk-secret-777"}})"}},
                    "ai_http_401: bad key [redacted]"},
        FailureCase{"redirect_not_followed", {{"status", 302}, {"headers", {{"location", "/v1/models"}}}, {"body", "moved"}},
                    "ai_http_302: moved"},
        FailureCase{"empty", json_page({{"data", Json::array()}}), "ai_models_empty"},
        FailureCase{"only_blank_ids", json_page({{"data", {{{"id", ""}}}}}), "ai_models_empty"},
        FailureCase{"not_json", {{"body", "<html>"}}, "ai_response_invalid"},
        FailureCase{"missing_array", json_page({{"models", Json::array()}}), "ai_response_invalid"},
        FailureCase{"closed_early", {{"headers", {{"content-length", "100"}}}, {"body", "{\"da"}, {"closeEarly", true}},
                    "ai_network_error"}),
    [](const auto& info) { return std::string(info.param.name); });

// All three pages name last_id "same". When the second page repeats the token, the lister stops
// with ai_response_invalid, so only two requests are made and the third page is never fetched.
TEST_F(ModelListing, RepeatedPageTokenIsInvalid) {
  for (int i = 0; i < 3; ++i)
    provider().respond(json_page({{"data", {{{"id", "m" + std::to_string(i)}}}}, {"has_more", true}, {"last_id", "same"}}));
  auto models = list(request("openai"));
  ASSERT_FALSE(models);
  EXPECT_EQ(models.error(), "ai_response_invalid");
  EXPECT_EQ(provider().requests().size(), 2u);
}

// Without requiresKey the stored key is not read. Once a key is required and the reader answers
// ai_key_missing, the call fails before any request, so the count stays at the one request from
// the first listing.
TEST_F(ModelListing, StoredKeyIsReadOnlyWhenRequired) {
  auto r = request("openai");
  ASSERT_TRUE(list(r));
  EXPECT_EQ(key_reads_, 0);
  stored_key_.clear();
  r.requiresKey = true;
  auto missing = list(r);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "ai_key_missing");
  EXPECT_EQ(provider().requests().size(), 1u);
}

// An endpoint with a non-HTTP scheme and an unknown protocol are each refused with their own code,
// and nothing reaches the server.
TEST_F(ModelListing, ChecksComeBeforeTheNetwork) {
  auto bad_endpoint = request("openai");
  bad_endpoint.baseUrl = "ftp://example.com";
  EXPECT_EQ(list(bad_endpoint).error(), "ai_endpoint_invalid");
  auto bad_protocol = request("cohere");
  EXPECT_EQ(list(bad_protocol).error(), "ai_protocol_invalid");
  EXPECT_TRUE(provider().requests().empty());
}

TEST_F(ModelListing, DeadlinePassedBeforeAPageIsATimeout) {
  // A 0 ms deadline for the whole listing has passed before the first page, so the answer is a
  // timeout with no request sent.
  auto models = list(request("openai"), ListingLimits{10s, 20s, 0ms});
  ASSERT_FALSE(models);
  EXPECT_EQ(models.error(), "ai_request_timeout");
  EXPECT_TRUE(provider().requests().empty());
}

// Endless slow pages with fresh tokens: the deadline ends the loop.
TEST_F(ModelListing, DeadlineCutsOffAPaginationLoop) {
  // Forty pages, each delayed 100 ms and each with a fresh last_id, so the repeated-token check
  // never fires. The 300 ms deadline ends the loop after a few pages, well short of forty
  // requests.
  for (int i = 0; i < 40; ++i) {
    Json page = json_page(
        {{"data", {{{"id", "m" + std::to_string(i)}}}}, {"has_more", true}, {"last_id", "t" + std::to_string(i)}});
    page["waitMs"] = 100;
    provider().respond(page);
  }
  auto models = list(request("openai"), ListingLimits{10s, 20s, 300ms});
  ASSERT_FALSE(models);
  EXPECT_EQ(models.error(), "ai_request_timeout");
  EXPECT_LT(provider().requests().size(), 40u);
}

TEST_F(ModelListing, SilentPageTimesOut) {
  // holdHeaders keeps the response from starting; the 200 ms second limit ends the wait long
  // before the 30 s deadline.
  provider().respond({{"holdHeaders", true}});
  auto models = list(request("openai"), ListingLimits{10s, 200ms, 30s});
  ASSERT_FALSE(models);
  EXPECT_EQ(models.error(), "ai_request_timeout");
}

TEST_F(ModelListing, NothingListeningIsANetworkError) {
  auto r = request("openai");
  // A port with nothing listening makes the connection fail, which is reported as ai_network_error
  // rather than as a timeout.
  r.baseUrl = "http://127.0.0.1:" + std::to_string(testing::closed_port()) + "/v1";
  EXPECT_EQ(list(r).error(), "ai_network_error");
}

}  // namespace
}  // namespace marlune::ai
