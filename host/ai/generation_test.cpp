/*
 * End-to-end tests of run_generation against a scripted local provider from ProviderTest. They
 * cover the exact request each protocol sends, streamed and whole answers, timeouts, network
 * failures, error bodies and cancellation. The Generation fixture records every delta under a
 * mutex and signals the first one through a promise, which the abort tests wait on from another
 * thread. Scripts are JSON objects whose keys, such as stream, chunks, chunkSize, delayMs, stall,
 * holdHeaders and closeEarly, shape how the provider answers.
 */
#include "ai/generation.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "ai/ai_request.h"
#include "ai/testing/provider_test.h"

namespace marlune::ai {
namespace {

using testing::ProviderTest;

// Planted through the key reader so that headers and redaction can be checked against this exact
// spelling.
const std::string kKey = "sk-gen-SECRET-4242";

// Builds a streaming script. By default the finish member is left out; with_finish false sets it
// to null, and a non-null finish such as "length" is passed through. The tests show that the
// default ends complete and the null finish ends incomplete.
Json sse(const std::string& protocol, const Json& deltas, const Json& finish = nullptr, bool with_finish = true) {
  Json stream = {{"protocol", protocol}, {"deltas", deltas}};
  if (!with_finish) stream["finish"] = nullptr;
  if (!finish.is_null()) stream["finish"] = finish;
  return Json{{"stream", stream}};
}

class Generation : public ProviderTest {
 protected:
  // Every request needs a key by default and points at the scripted provider. The Gemini model
  // name is used only for that protocol because it becomes part of the URL path.
  AiGenerateRequest request(const std::string& protocol, const std::string& path = "/v1") {
    AiGenerateRequest r;
    r.provider = "custom";
    r.protocol = protocol;
    r.baseUrl = provider().url(path);
    r.model = protocol == "gemini" ? "gemini-2.5-flash" : "test-model";
    r.instruction = "Polish";
    r.content = "# Title";
    r.requiresKey = true;
    return r;
  }

  Result<std::string> generate(const AiGenerateRequest& r, const GenerationLimits& limits = {}) {
    return run_generation(r, read_key_, sink_, abort_, limits);
  }

  // Joins the text of all deltas as they were sent, before the final result is trimmed.
  std::string delta_text() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::string all;
    for (const auto& d : deltas_) all += d.text;
    return all;
  }
  std::string delta_reasoning() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::string all;
    for (const auto& d : deltas_) all += d.reasoning;
    return all;
  }

  std::mutex mutex_;
  std::vector<AiDelta> deltas_;
  // Fulfilled only once, because a second set_value on a promise throws; first_seen_ guards that.
  std::promise<void> first_delta_;
  bool first_seen_ = false;
  DeltaSink sink_ = [this](const AiDelta& d) {
    std::lock_guard<std::mutex> guard(mutex_);
    deltas_.push_back(d);
    if (!first_seen_) {
      first_seen_ = true;
      first_delta_.set_value();
    }
  };
  AbortHandle abort_;
  // The default reader always succeeds; ChecksComeFirstAndInOrder swaps in a failing one.
  KeyReader read_key_ = [](const std::string&) -> Result<std::string> { return kKey; };
};

// --- the request as the provider receives it ---------------------------------------

struct RequestCase {
  const char* name;
  const char* protocol;
  const char* path;
  bool requires_key;
  std::optional<double> temperature;
  std::optional<std::uint32_t> max_tokens;
  const char* url;
  // A nullopt value asserts that the header is absent.
  std::vector<std::pair<std::string, std::optional<std::string>>> headers;
  const char* body;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

#define SYSTEM_PROMPT                                                                                    \
  "You are an assistant inside a Markdown editor. Follow the user's transformation instruction. "       \
  "Preserve valid Markdown structure and return only the resulting Markdown, without commentary or " \
  "surrounding code fences."
#define USER_MESSAGE "Instruction:\nPolish\n\nMarkdown content:\n# Title"

class RequestBuilding : public Generation, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(RequestBuilding, SendsMethodUrlHeadersAndBody) {
  const auto& c = GetParam();
  auto r = request(c.protocol, c.path);
  r.requiresKey = c.requires_key;
  r.temperature = c.temperature;
  r.maxTokens = c.max_tokens;
  ASSERT_TRUE(generate(r));

  auto seen = provider().requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].url, c.url);
  EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
  for (const auto& [name, value] : c.headers) EXPECT_EQ(seen[0].header(name), value) << name;
  EXPECT_EQ(seen[0].body, c.body);
}

// When temperature and max tokens are unset, the bodies show defaults of 0.4 and 32768. Gemini
// names the model in the URL and asks for SSE in the query, so its body has no stream flag and
// uses generationConfig with maxOutputTokens. Anthropic sends the system prompt as a top-level
// field, and each row asserts that the key headers of the other protocols are absent.
INSTANTIATE_TEST_SUITE_P(
    Table, RequestBuilding,
    ::testing::Values(
        RequestCase{"openai",
                    "openai",
                    "/v1/chat/completions",  // a pasted full URL gives the same base
                    true,
                    0.7,
                    1024,
                    "/v1/chat/completions",
                    {{"Authorization", "Bearer sk-gen-SECRET-4242"}, {"x-api-key", std::nullopt}},
                    R"({"model":"test-model","messages":[{"role":"system","content":")" SYSTEM_PROMPT
                    R"("},{"role":"user","content":"Instruction:\nPolish\n\nMarkdown content:\n# Title"}],)"
                    R"("temperature":0.7,"max_tokens":1024,"stream":true})"},
        RequestCase{"openai_without_key",
                    "openai",
                    "/v1",
                    false,
                    std::nullopt,
                    std::nullopt,
                    "/v1/chat/completions",
                    {{"Authorization", std::nullopt}},
                    R"({"model":"test-model","messages":[{"role":"system","content":")" SYSTEM_PROMPT
                    R"("},{"role":"user","content":"Instruction:\nPolish\n\nMarkdown content:\n# Title"}],)"
                    R"("temperature":0.4,"max_tokens":32768,"stream":true})"},
        RequestCase{"anthropic",
                    "anthropic",
                    "/v1/",
                    true,
                    1.0,
                    256,
                    "/v1/messages",
                    {{"x-api-key", "sk-gen-SECRET-4242"}, {"anthropic-version", "2023-06-01"}, {"Authorization", std::nullopt}},
                    R"({"model":"test-model","system":")" SYSTEM_PROMPT
                    R"(","messages":[{"role":"user","content":"Instruction:\nPolish\n\nMarkdown content:\n# Title"}],)"
                    R"("temperature":1.0,"max_tokens":256,"stream":true})"},
        RequestCase{"gemini",
                    "gemini",
                    "/v1beta",
                    true,
                    std::nullopt,
                    std::nullopt,
                    "/v1beta/models/gemini-2.5-flash:streamGenerateContent?alt=sse",
                    {{"x-goog-api-key", "sk-gen-SECRET-4242"}, {"Authorization", std::nullopt}},
                    R"({"system_instruction":{"parts":[{"text":")" SYSTEM_PROMPT
                    R"("}]},"contents":[{"role":"user","parts":[{"text":"Instruction:\nPolish\n\nMarkdown content:\n# Title"}]}],)"
                    R"("generationConfig":{"temperature":0.4,"maxOutputTokens":32768}})"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- streamed answers --------------------------------------------------------------

struct ProtocolCase {
  const char* protocol;
  const char* path;
};

class StreamedAnswer : public Generation, public ::testing::WithParamInterface<ProtocolCase> {};

TEST_P(StreamedAnswer, DeltasArriveInOrderAndTheAnswerIsTrimmed) {
  // One reasoning delta and three text deltas; the blanks at both ends and the multi-byte
  // characters exercise trimming and the splitting of bytes across chunks.
  Json script = sse(GetParam().protocol, {{{"reasoning", "Think."}}, {{"text", "  Hello"}}, {{"text", ", 世界"}},
                                          {{"text", "! \n"}}});
  script["chunkSize"] = 1;  // the provider writes one byte at a time
  provider().respond(script);
  auto r = generate(request(GetParam().protocol, GetParam().path));
  ASSERT_TRUE(r) << r.error();
  // The result is trimmed while the deltas keep the raw text, and reasoning never enters the
  // result.
  EXPECT_EQ(r.value(), "Hello, 世界!");
  EXPECT_EQ(delta_text(), "  Hello, 世界! \n");
  EXPECT_EQ(delta_reasoning(), "Think.");
  ASSERT_EQ(deltas_.size(), 4u);
  // Index 1 is the first text delta, because the reasoning delta came first.
  EXPECT_EQ(deltas_[1].text, "  Hello");
}

TEST_P(StreamedAnswer, EndWithoutFinishIsIncompleteButDeltasStayDelivered) {
  // The finish is null, so the provider never signals completion.
  provider().respond(sse(GetParam().protocol, {{{"text", "part"}}}, nullptr, false));
  auto r = generate(request(GetParam().protocol, GetParam().path));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "ai_response_incomplete");
  EXPECT_EQ(delta_text(), "part");
}

INSTANTIATE_TEST_SUITE_P(Protocols, StreamedAnswer,
                         ::testing::Values(ProtocolCase{"openai", "/v1"}, ProtocolCase{"anthropic", "/v1"},
                                           ProtocolCase{"gemini", "/v1beta"}));

TEST_F(Generation, LengthFinishIsIncomplete) {
  // A finish of "length" is reported as incomplete, while the text already sent stays delivered.
  provider().respond(sse("openai", {{{"text", "so far"}}}, "length"));
  auto r = generate(request("openai"));
  EXPECT_EQ(r.error(), "ai_response_incomplete");
  EXPECT_EQ(delta_text(), "so far");
}

TEST_F(Generation, ReasoningOnlyIsEmpty) {
  provider().respond(sse("anthropic", {{{"reasoning", "hmm"}}}));
  // Reasoning deltas alone leave no answer text, so the result is ai_response_empty.
  EXPECT_EQ(generate(request("anthropic")).error(), "ai_response_empty");
}

TEST_F(Generation, ErrorEventIsInvalid) {
  // A raw event stream in which a content delta is followed by an error event; the generation is
  // invalid despite the earlier delta.
  provider().respond({{"headers", {{"content-type", "text/event-stream"}}},
                      {"body", "data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\n\ndata: {\"error\":{}}\n\n"}});
  EXPECT_EQ(generate(request("openai")).error(), "ai_response_invalid");
}

TEST_F(Generation, JsonAnswerWithoutDeltas) {
  provider().respond({{"headers", {{"content-type", "application/json"}}},
                      {"body", R"({"choices":[{"message":{"content":"  Whole answer \n"}}]})"}});
  auto r = generate(request("openai"));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r.value(), "Whole answer");
  // A JSON answer sends nothing to the sink; only the returned text carries it.
  EXPECT_TRUE(deltas_.empty());
}

// The streaming check is on the exact spelling "text/event-stream".
TEST_F(Generation, EventStreamNotNamedIsReadAsJson) {
  Json script = sse("openai", {{{"text", "x"}}});
  script["headers"] = {{"content-type", "Text/Event-Stream"}};
  provider().respond(script);
  // Event-stream bytes parsed as JSON fail, so the differently spelled content type ends as
  // ai_response_invalid.
  EXPECT_EQ(generate(request("openai")).error(), "ai_response_invalid");
}

TEST_F(Generation, ProviderErrorNeverCarriesTheKey) {
  provider().respond({{"status", 401},
                      {"headers", {{"content-type", "application/json"}}},
                      {"body", R"({"error":{"message":"Incorrect API key provided: sk-gen-SECRET-4242."}})"}});
  auto r = generate(request("openai"));
  ASSERT_FALSE(r);
  // The key inside the provider's message is replaced by the marker, and the trailing period is
  // kept.
  EXPECT_EQ(r.error(), "ai_http_401: Incorrect API key provided: [redacted].");
}

TEST_F(Generation, PlainTextErrorIsCut) {
  provider().respond({{"status", 503}, {"body", std::string(1000, 'z')}});
  // With no JSON in the body, the message is the body's first 240 characters.
  EXPECT_EQ(generate(request("openai")).error(), "ai_http_503: " + std::string(240, 'z'));
}

TEST_F(Generation, StopsReadingOnceTheProviderIsDone) {
  // The provider keeps the connection open after its end signal; the generation
  // does not wait for it to close.
  Json script = sse("openai", {{{"text", "done"}}});
  // stall keeps the connection open after the script ends.
  script["stall"] = true;
  provider().respond(script);
  ASSERT_EQ(generate(request("openai")).value(), "done");
  // wait_closed(0) reports on the connection of the first request; client_closed shows that the
  // generation dropped it.
  EXPECT_TRUE(provider().wait_closed(0).client_closed);
}

TEST_F(Generation, DoneStopsAfterItsChunk) {
  std::string first = "data: {\"choices\":[{\"delta\":{\"content\":\"A\"}}]}\n\ndata: [DONE]\n\n";
  std::string later = "data: {\"choices\":[{\"delta\":{\"content\":\"B\"}}]}\n\n";
  provider().respond({{"headers", {{"content-type", "text/event-stream"}}},
                      {"chunks", {first, later}},
                      {"delayMs", 300},
                      {"stall", true}});
  // The [DONE] in the first chunk ends the reading, so the B sent after the delay never reaches
  // the sink.
  EXPECT_EQ(generate(request("openai")).value(), "A");
  EXPECT_EQ(delta_text(), "A");
}

TEST_F(Generation, ConnectionResetIsANetworkError) {
  Json script = sse("openai", {{{"text", "a"}}}, nullptr, false);
  // closeEarly drops the connection before the stream ends, and the failed transfer is reported as
  // a network error.
  script["closeEarly"] = true;
  provider().respond(script);
  EXPECT_EQ(generate(request("openai")).error(), "ai_network_error");
}

TEST_F(Generation, NothingListeningIsANetworkError) {
  auto r = request("openai");
  // A port with no listener, so the connection fails.
  r.baseUrl = "http://127.0.0.1:" + std::to_string(testing::closed_port()) + "/v1";
  EXPECT_EQ(generate(r).error(), "ai_network_error");
}

TEST_F(Generation, SilenceWhileStreamingTimesOut) {
  Json script = sse("openai", {{{"text", "first"}}}, nullptr, false);
  script["stall"] = true;
  provider().respond(script);
  GenerationLimits limits;
  // The first delta arrives, then the stalled provider stays silent past 300 ms; the delta already
  // sent is kept.
  limits.silence = 300ms;
  EXPECT_EQ(generate(request("openai"), limits).error(), "ai_request_timeout");
  EXPECT_EQ(delta_text(), "first");
}

TEST_F(Generation, SilenceBeforeTheAnswerTimesOut) {
  // holdHeaders sends no head, so the silence limit runs out before any status is known.
  provider().respond({{"holdHeaders", true}});
  GenerationLimits limits;
  limits.silence = 300ms;
  EXPECT_EQ(generate(request("openai"), limits).error(), "ai_request_timeout");
}

// A slow but steady stream is not silent, however long it takes in total.
TEST_F(Generation, SteadyTrickleIsNotSilence) {
  Json script = sse("openai", {{{"text", "a"}}, {{"text", "b"}}, {{"text", "c"}}});
  script["chunkSize"] = 40;
  // Each 40-byte chunk comes 100 ms after the previous one, well inside the 400 ms silence limit.
  script["delayMs"] = 100;
  provider().respond(script);
  GenerationLimits limits;
  limits.silence = 400ms;
  EXPECT_EQ(generate(request("openai"), limits).value(), "abc");
}

TEST_F(Generation, TotalTimeOut) {
  provider().respond({{"holdHeaders", true}});
  GenerationLimits limits;
  // Only the total limit is shortened, so it is the limit that fires.
  limits.total = 300ms;
  EXPECT_EQ(generate(request("openai"), limits).error(), "ai_request_timeout");
}

TEST_F(Generation, ChecksComeFirstAndInOrder) {
  auto r = request("openai");
  // Blank content fails validation before anything is sent.
  r.content = " ";
  EXPECT_EQ(generate(r).error(), "ai_content_empty");
  r = request("gemini");
  r.model = "gemini 2.5";
  EXPECT_EQ(generate(r).error(), "ai_model_invalid");
  // An unknown protocol passes validation and the key read, and fails only when the request is
  // built.
  r = request("cohere");
  EXPECT_EQ(generate(r).error(), "ai_protocol_invalid");
  // The key is read before the protocol is looked at.
  read_key_ = [](const std::string&) -> Result<std::string> { return error("ai_key_missing"); };
  // The same request now stops at the key read, so the protocol error is never reached.
  EXPECT_EQ(generate(r).error(), "ai_key_missing");
  // None of the failing checks sent a request.
  EXPECT_TRUE(provider().requests().empty());
}

// --- cancellation --------------------------------------------------------------------

// Far longer than an abort needs; only there so a broken abort fails instead of hanging.
const GenerationLimits kShortLimits{15s, 20s, 30s, kMaxStreamLineBytes};

TEST_F(Generation, AbortMidStreamCancelsAndDropsTheConnection) {
  Json script = sse("openai", {{{"text", "streaming"}}}, nullptr, false);
  script["stall"] = true;
  provider().respond(script);
  // The generation runs on its own thread so that this one can abort it once the first delta has
  // arrived.
  auto running = std::async(std::launch::async, [&] { return generate(request("openai"), kShortLimits); });
  first_delta_.get_future().wait();
  abort_.abort();
  auto r = running.get();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "ai_cancelled");
  // The abort also closes the connection that the provider held open.
  EXPECT_TRUE(provider().wait_closed(0).client_closed);
  // Deltas delivered before the abort are not withdrawn.
  EXPECT_EQ(delta_text(), "streaming");
}

TEST_F(Generation, AbortWhileWaitingForTheAnswer) {
  provider().respond({{"holdHeaders", true}});
  auto running = std::async(std::launch::async, [&] { return generate(request("openai"), kShortLimits); });
  // Waits until the provider has received the request, so the abort lands during the wait for the
  // head.
  provider().wait_received(0);
  abort_.abort();
  EXPECT_EQ(running.get().error(), "ai_cancelled");
  EXPECT_TRUE(provider().wait_closed(0).client_closed);
}

TEST_F(Generation, AbortedBeforeStartSendsNothing) {
  abort_.abort();
  // The abort is seen right after the key read and before the request is built, so nothing is
  // sent.
  EXPECT_EQ(generate(request("openai")).error(), "ai_cancelled");
  EXPECT_TRUE(provider().requests().empty());
}

}  // namespace
}  // namespace marlune::ai
