/*
 * Feeds provider event streams through run_stream and compares the joined delta text and
 * reasoning, the number of deltas and the final result against a table covering the three
 * protocols. Each row runs once as a single chunk, again cut at every byte position, and again as
 * one-byte chunks, so chunk borders must never change the outcome. Separate tests cover the [DONE]
 * cutoff, when deltas are delivered, delta_json's shape and the line-length limit.
 */
#include "ai/stream_parser.h"

#include <gtest/gtest.h>

#include "ai/testing/stream_runner.h"

namespace marlune::ai {
namespace {

using testing::run_stream;

// Builds one OpenAI-style event ending in its blank line. `finish` is spliced in as raw JSON, so
// callers pass "null" for none or a quoted string such as "\"stop\"".
std::string openai(const std::string& delta_json, const std::string& finish = "null") {
  return "data: {\"choices\":[{\"index\":0,\"delta\":" + delta_json + ",\"finish_reason\":" + finish + "}]}\n\n";
}

// delta_count is the number of sink calls. As openai_stop_then_done shows, the expected text keeps
// its spaces ("  Hello world ") while the result is trimmed ("Hello world").
struct StreamCase {
  const char* name;
  AiProtocol protocol;
  std::string body;
  std::string text;       // concatenated delta text
  std::string reasoning;  // concatenated delta reasoning
  std::string result;     // answer, or "error:" + code
  size_t delta_count;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

// OpenAI rows: reasoning_content beats reasoning even when it is null. A non-stop finish_reason
// fails as incomplete, and the text of that event is never delivered. Data lines of one event are
// joined with a line feed, which JSON reads as whitespace. Comments, event: and id: lines and
// extra blank lines are skipped. Any error member fails the stream whatever its value. Reasoning
// without text ends as ai_response_empty.
const std::vector<StreamCase>& stream_cases() {
  // Anthropic rows deliver four deltas: thinking from content_block_start and its delta, then text
  // from the next block and its delta. Only max_tokens marks an incomplete answer, and only
  // message_stop finishes, so stop_sequence without it stays incomplete. Gemini parts flagged
  // thought go to reasoning, a non-string text such as 3 reads as empty, and any finishReason
  // other than STOP is incomplete.
  static const std::vector<StreamCase> cases = {
      {"openai_stop_then_done", AiProtocol::OpenAi,
       openai(R"({"role":"assistant","content":"  Hello"})") + openai(R"({"content":" world "})") +
           openai("{}", "\"stop\"") + "data: [DONE]\n\n",
       "  Hello world ", "", "Hello world", 2},
      {"openai_done_only", AiProtocol::OpenAi, openai(R"({"content":"A"})") + "data: [DONE]\n\n", "A", "", "A", 1},
      {"openai_reasoning_content", AiProtocol::OpenAi,
       openai(R"({"reasoning_content":"think","reasoning":"ignored"})") + openai(R"({"content":"ok"})") +
           "data: [DONE]\n\n",
       "ok", "think", "ok", 2},
      {"openai_reasoning_field", AiProtocol::OpenAi,
       openai(R"({"reasoning":"why"})") + openai(R"({"content":"ok"})") + "data: [DONE]\n\n", "ok", "why", "ok", 2},
      {"openai_reasoning_content_not_string_counts_empty", AiProtocol::OpenAi,
       openai(R"({"reasoning_content":null,"reasoning":"hidden","content":"x"})") + "data: [DONE]\n\n", "x", "", "x",
       1},
      {"openai_length_is_incomplete", AiProtocol::OpenAi,
       openai(R"({"content":"kept"})") + openai(R"({"content":"dropped"})", "\"length\""), "kept", "",
       "error:ai_response_incomplete", 1},
      {"openai_closed_without_finish", AiProtocol::OpenAi, openai(R"({"content":"text"})"), "text", "",
       "error:ai_response_incomplete", 1},
      {"multi_line_data_joined_with_line_feeds", AiProtocol::OpenAi,
       "data: {\"choices\":[{\"delta\":\ndata: {\"content\":\"joined\"}}]}\n\ndata: [DONE]\n\n", "joined", "",
       "joined", 1},
      {"crlf_lines", AiProtocol::OpenAi,
       "data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\r\n\r\ndata: [DONE]\r\n\r\n", "a", "", "a", 1},
      {"data_without_blank", AiProtocol::OpenAi, "data:{\"choices\":[{\"delta\":{\"content\":\"b\"}}]}\n\ndata:[DONE]\n\n",
       "b", "", "b", 1},
      {"comments_names_and_ids_ignored", AiProtocol::OpenAi,
       ": keep-alive\nevent: delta\nid: 7\ndata: {\"choices\":[{\"delta\":{\"content\":\"c\"}}]}\n\n\n\ndata: [DONE]\n\n",
       "c", "", "c", 1},
      {"last_event_without_blank_line", AiProtocol::OpenAi, openai(R"({"content":"d"})") + "data: [DONE]", "d", "",
       "d", 1},
      {"reasoning_only_is_empty", AiProtocol::OpenAi, openai(R"({"reasoning_content":"only thoughts"})") +
           openai("{}", "\"stop\""),
       "", "only thoughts", "error:ai_response_empty", 1},
      {"blank_text_is_empty", AiProtocol::OpenAi, openai(R"({"content":" \n\t"})") + "data: [DONE]\n\n", " \n\t", "",
       "error:ai_response_empty", 1},
      {"error_event_is_invalid", AiProtocol::OpenAi,
       openai(R"({"content":"x"})") + "data: {\"error\":{\"message\":\"overloaded\"}}\n\n", "x", "",
       "error:ai_response_invalid", 1},
      {"error_member_whatever_its_value", AiProtocol::OpenAi, "data: {\"error\":null}\n\n", "", "",
       "error:ai_response_invalid", 0},
      {"event_not_json_is_invalid", AiProtocol::OpenAi, "data: {not json\n\n", "", "", "error:ai_response_invalid", 0},
      {"invalid_utf8_line_is_invalid", AiProtocol::OpenAi, "data: \xff\xfe\n\n", "", "", "error:ai_response_invalid",
       0},
      {"non_ascii_text", AiProtocol::OpenAi,
       openai(R"({"content":"润色后的文字"})") + openai(R"({"content":" ✓"})") + "data: [DONE]\n\n",
       "润色后的文字 ✓", "", "润色后的文字 ✓", 2},

      {"anthropic_messages", AiProtocol::Anthropic,
       "event: message_start\ndata: {\"type\":\"message_start\",\"message\":{\"id\":\"m\"}}\n\n"
       "event: content_block_start\ndata: {\"type\":\"content_block_start\",\"index\":0,"
       "\"content_block\":{\"type\":\"thinking\",\"thinking\":\"plan\"}}\n\n"
       "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"thinking_delta\",\"thinking\":\" more\"}}\n\n"
       "data: {\"type\":\"content_block_start\",\"index\":1,\"content_block\":{\"type\":\"text\",\"text\":\"Start\"}}\n\n"
       "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\" end\"}}\n\n"
       "data: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"end_turn\"}}\n\n"
       "data: {\"type\":\"message_stop\"}\n\n",
       "Start end", "plan more", "Start end", 4},
      {"anthropic_max_tokens_is_incomplete", AiProtocol::Anthropic,
       "data: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"part\"}}\n\n"
       "data: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"max_tokens\"}}\n\n"
       "data: {\"type\":\"message_stop\"}\n\n",
       "part", "", "error:ai_response_incomplete", 1},
      {"anthropic_other_stop_reason_needs_message_stop", AiProtocol::Anthropic,
       "data: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"part\"}}\n\n"
       "data: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"stop_sequence\"}}\n\n",
       "part", "", "error:ai_response_incomplete", 1},
      {"anthropic_error_event", AiProtocol::Anthropic,
       "event: error\ndata: {\"type\":\"error\",\"error\":{\"type\":\"overloaded_error\"}}\n\n", "", "",
       "error:ai_response_invalid", 0},

      {"gemini_parts_and_stop", AiProtocol::Gemini,
       "data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"muse\",\"thought\":true},{\"text\":\"One\"}]}}]}\r\n\r\n"
       "data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\" two\"},{\"text\":3}]},\"finishReason\":\"STOP\"}]}"
       "\r\n\r\n",
       "One two", "muse", "One two", 2},
      {"gemini_max_tokens_is_incomplete", AiProtocol::Gemini,
       "data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"a\"}]}}]}\n\n"
       "data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"b\"}]},\"finishReason\":\"MAX_TOKENS\"}]}\n\n",
       "a", "", "error:ai_response_incomplete", 1},
      {"gemini_reasoning_only", AiProtocol::Gemini,
       "data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"hm\",\"thought\":true}]},\"finishReason\":\"STOP\"}]}"
       "\n\n",
       "", "hm", "error:ai_response_empty", 1},
  };
  return cases;
}

class StreamCases : public ::testing::TestWithParam<StreamCase> {};

// Also checks that every delta carries text or reasoning, and compares the number of sink calls
// with delta_count.
TEST_P(StreamCases, WholeBodyInOneChunk) {
  const auto& c = GetParam();
  auto run = run_stream(c.protocol, {c.body});
  EXPECT_EQ(run.result, c.result);
  EXPECT_EQ(run.text(), c.text);
  EXPECT_EQ(run.reasoning(), c.reasoning);
  EXPECT_EQ(run.deltas.size(), c.delta_count);
  for (const auto& d : run.deltas) EXPECT_FALSE(d.text.empty() && d.reasoning.empty());
}

// The same stream cut at any byte gives the same deltas and the same result.
TEST_P(StreamCases, EverySplitGivesTheSameAnswer) {
  // The cut runs from 0 to body.size() inclusive, so an empty first or last chunk is exercised
  // too.
  const auto& c = GetParam();
  auto whole = run_stream(c.protocol, {c.body});
  for (size_t cut = 0; cut <= c.body.size(); ++cut) {
    auto split = run_stream(c.protocol, {c.body.substr(0, cut), c.body.substr(cut)});
    ASSERT_EQ(split.result, whole.result) << "cut at " << cut;
    ASSERT_EQ(split.text(), whole.text()) << "cut at " << cut;
    ASSERT_EQ(split.reasoning(), whole.reasoning()) << "cut at " << cut;
  }
  // With one byte per chunk, every line is assembled in the parser's pending buffer before it is
  // handled.
  std::vector<std::string> bytes;
  for (char ch : c.body) bytes.emplace_back(1, ch);
  auto single = run_stream(c.protocol, bytes);
  EXPECT_EQ(single.result, whole.result);
  EXPECT_EQ(single.text(), whole.text());
  EXPECT_EQ(single.reasoning(), whole.reasoning());
}

INSTANTIATE_TEST_SUITE_P(Protocols, StreamCases, ::testing::ValuesIn(stream_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// [DONE] sets finished, yet the rest of the same pushed chunk is still parsed and its text
// counted. The following chunk is never read, so " next chunk" is absent.
TEST(StreamParser, DoneStopsReadingAfterItsChunkButHandlesTheRestOfThatChunk) {
  std::string later_in_chunk = openai(R"({"content":" same chunk"})");
  std::string next_chunk = openai(R"({"content":" next chunk"})");
  auto run = run_stream(AiProtocol::OpenAi,
                        {openai(R"({"content":"first"})") + "data: [DONE]\n\n" + later_in_chunk, next_chunk});
  EXPECT_EQ(run.result, "first same chunk");
  EXPECT_EQ(run.text(), "first same chunk");
}

// Deltas go out during push as soon as an event's blank line arrives: "two" waits until the second
// chunk completes its line. finished stays false without a stop reason or [DONE].
TEST(StreamParser, SendsDeltasAsTheyArriveAndInOrder) {
  StreamParser parser(AiProtocol::OpenAi);
  std::vector<std::string> seen;
  DeltaSink sink = [&](const AiDelta& d) { seen.push_back(d.text); };
  ASSERT_TRUE(parser.push(openai(R"({"content":"one"})") + "data: {\"choices\":[{\"delta\":{\"content\":\"tw", sink));
  EXPECT_EQ(seen, std::vector<std::string>({"one"}));
  ASSERT_TRUE(parser.push("o\"}}]}\n\n", sink));
  EXPECT_EQ(seen, std::vector<std::string>({"one", "two"}));
  EXPECT_FALSE(parser.finished());
}

// Both keys are always present; an empty reasoning is sent as an empty string rather than left
// out.
TEST(StreamParser, DeltaJsonHasExactlyTextAndReasoning) {
  EXPECT_EQ(delta_json(AiDelta{"a", ""}).dump(), R"({"text":"a","reasoning":""})");
}

// A line may hold 1 MiB without its line feed; one byte more is refused wherever the
// chunks happen to be cut.
TEST(StreamParser, LineLimitHoldsForWholeAndPendingLines) {
  // A line of exactly kMaxStreamLineBytes, not counting its line feed, passes whether it arrives
  // whole or before the tail. A trailing \r counts toward the limit, so that case fails, as does
  // one byte over, whether the line arrives whole, pending, or cut after 10 bytes.
  std::string comment_at_limit = ":" + std::string(kMaxStreamLineBytes - 1, 'x');
  std::string over_limit = comment_at_limit + "x";
  std::string tail = "\n" + openai(R"({"content":"ok"})") + "data: [DONE]\n\n";

  EXPECT_EQ(run_stream(AiProtocol::OpenAi, {comment_at_limit + tail}).result, "ok");
  EXPECT_EQ(run_stream(AiProtocol::OpenAi, {comment_at_limit, tail}).result, "ok");
  EXPECT_EQ(run_stream(AiProtocol::OpenAi, {comment_at_limit + "\r", tail}).result, "error:ai_response_invalid");
  EXPECT_EQ(run_stream(AiProtocol::OpenAi, {over_limit + tail}).result, "error:ai_response_invalid");
  EXPECT_EQ(run_stream(AiProtocol::OpenAi, {over_limit, tail}).result, "error:ai_response_invalid");
  EXPECT_EQ(run_stream(AiProtocol::OpenAi, {over_limit.substr(0, 10), over_limit.substr(10)}).result,
            "error:ai_response_invalid");
}

// With an 8-byte limit, eight pending bytes without a line feed are accepted. The ninth byte fails
// at once, before any line feed arrives.
TEST(StreamParser, PushFailsAsSoonAsThePendingLineIsTooLong) {
  StreamParser parser(AiProtocol::OpenAi, 8);
  DeltaSink sink;
  EXPECT_TRUE(parser.push("12345678", sink));
  auto over = parser.push("9", sink);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), "ai_response_invalid");
}

}  // namespace
}  // namespace marlune::ai
