#include "ai/stream_parser.h"

#include <cstring>

#include "ai/ai_text.h"
#include "ai/provider_json.h"

namespace marlune::ai {
namespace {

constexpr const char* kInvalid = "ai_response_invalid";
constexpr const char* kIncomplete = "ai_response_incomplete";

struct EventText {
  std::string text;
  std::string reasoning;
  bool finished = false;
  bool incomplete = false;
};

void read_gemini(const Json& event, EventText& out) {
  const Json* candidate = element(member(&event, "candidates"), 0);
  const Json* parts = member(member(candidate, "content"), "parts");
  if (parts && parts->is_array()) {
    for (const Json& part : *parts) {
      std::string_view text = string_or_empty(member(&part, "text"));
      const Json* thought = member(&part, "thought");
      if (thought && thought->is_boolean() && thought->get<bool>())
        out.reasoning += text;
      else
        out.text += text;
    }
  }
  const Json* reason = member(candidate, "finishReason");
  if (reason && reason->is_string()) {
    if (reason->get_ref<const std::string&>() == "STOP")
      out.finished = true;
    else
      out.incomplete = true;
  }
}

void read_anthropic(const Json& event, EventText& out) {
  const Json* delta = member(&event, "delta");
  std::string_view type = string_or_empty(member(&event, "type"));
  if (type == "content_block_start") {
    const Json* block = member(&event, "content_block");
    out.text = string_or_empty(member(block, "text"));
    out.reasoning = string_or_empty(member(block, "thinking"));
  } else {
    out.text = string_or_empty(member(delta, "text"));
    out.reasoning = string_or_empty(member(delta, "thinking"));
  }
  if (string_or_empty(member(delta, "stop_reason")) == "max_tokens") out.incomplete = true;
  if (type == "message_stop") out.finished = true;
}

void read_openai(const Json& event, EventText& out) {
  const Json* choice = element(member(&event, "choices"), 0);
  const Json* delta = member(choice, "delta");
  out.text = string_or_empty(member(delta, "content"));
  // A present reasoning_content wins even when it is not a string.
  if (const Json* reasoning = member(delta, "reasoning_content"))
    out.reasoning = string_or_empty(reasoning);
  else
    out.reasoning = string_or_empty(member(delta, "reasoning"));
  const Json* reason = member(choice, "finish_reason");
  if (reason && reason->is_string()) {
    if (reason->get_ref<const std::string&>() == "stop")
      out.finished = true;
    else
      out.incomplete = true;
  }
}

}  // namespace

Json delta_json(const AiDelta& delta) { return Json{{"text", delta.text}, {"reasoning", delta.reasoning}}; }

Result<void> StreamParser::push(std::string_view bytes, const DeltaSink& sink) {
  // Lines are taken from the pending bytes while a line is unfinished, else straight
  // from the chunk, so a chunk of whole lines is never copied.
  std::string_view rest = bytes;
  if (!pending_.empty()) {
    const char* lf = static_cast<const char*>(std::memchr(bytes.data(), '\n', bytes.size()));
    if (!lf) {
      pending_.append(bytes);
      if (pending_.size() > max_line_) return error(kInvalid);
      return {};
    }
    std::size_t used = static_cast<std::size_t>(lf - bytes.data()) + 1;
    pending_.append(bytes.substr(0, used));
    std::string line = std::move(pending_);
    pending_.clear();
    if (auto r = take_line(line, sink); !r) return r;
    rest = bytes.substr(used);
  }
  while (!rest.empty()) {
    const char* lf = static_cast<const char*>(std::memchr(rest.data(), '\n', rest.size()));
    if (!lf) break;
    std::size_t used = static_cast<std::size_t>(lf - rest.data()) + 1;
    if (auto r = take_line(rest.substr(0, used), sink); !r) return r;
    rest = rest.substr(used);
  }
  pending_.assign(rest);
  if (pending_.size() > max_line_) return error(kInvalid);
  return {};
}

Result<void> StreamParser::take_line(std::string_view line, const DeltaSink& sink) {
  // The limit holds for complete lines as well, so the answer does not depend on where
  // the body happened to be cut into chunks.
  if (line.size() - 1 > max_line_) return error(kInvalid);
  if (!is_valid_utf8(line)) return error(kInvalid);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);

  if (line.empty()) {
    if (!has_data_) return {};
    return handle_event(sink);
  }
  if (line.substr(0, 5) != "data:") return {};  // event names, ids, comments
  std::string_view value = line.substr(5);
  if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  if (has_data_) event_data_ += '\n';
  event_data_.append(value);
  has_data_ = true;
  return {};
}

Result<void> StreamParser::handle_event(const DeltaSink& sink) {
  std::string data = std::move(event_data_);
  event_data_.clear();
  has_data_ = false;

  if (data == "[DONE]") {
    finished_ = true;
    return {};
  }
  Json event = Json::parse(data, nullptr, false);
  if (event.is_discarded()) return error(kInvalid);
  if (event.is_object() && event.contains("error")) return error(kInvalid);

  EventText got;
  switch (protocol_) {
    case AiProtocol::Gemini: read_gemini(event, got); break;
    case AiProtocol::Anthropic: read_anthropic(event, got); break;
    case AiProtocol::OpenAi: read_openai(event, got); break;
  }
  if (got.incomplete) return error(kIncomplete);
  if (got.finished) finished_ = true;

  full_text_ += got.text;
  if (!got.text.empty() || !got.reasoning.empty()) {
    if (sink) sink(AiDelta{std::move(got.text), std::move(got.reasoning)});
  }
  return {};
}

Result<std::string> StreamParser::finish(const DeltaSink& sink) {
  // Once the provider has signalled the end, reading stopped on purpose: a line or
  // event cut off there is the unread rest of the stream, not a last event to complete
  // (completing "data: [DO" would fail a finished answer depending on chunk borders).
  if (!finished_) {
    if (auto r = push("\n\n", sink); !r) return error(r.error());
  }
  if (!finished_) return error(kIncomplete);
  std::string_view text = trim(full_text_);
  if (text.empty()) return error("ai_response_empty");
  return std::string(text);
}

}  // namespace marlune::ai
