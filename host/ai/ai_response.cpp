/*
 * Turns provider JSON that did not arrive as a stream into results: the trimmed text of a whole
 * answer, the model ids and next-page token of a listing page, and error strings for HTTP and
 * network failures. Each reader picks its JSON paths from the protocol name. ai_response_text
 * reads any name that is neither the OpenAI nor the Anthropic protocol with the Gemini paths,
 * while the listing readers only tell Gemini apart from the rest. Error bodies are made valid
 * UTF-8 before they are parsed and cut, and ai_http_error removes the request key both before and
 * after the message is taken out.
 */
#include "ai/ai_response.h"

#include "ai/ai_protocol.h"
#include "ai/ai_text.h"
#include "ai/provider_json.h"

namespace marlune::ai {
namespace {

// A count of characters (code points), not bytes, because first_chars counts code points.
constexpr std::size_t kBodyMessageChars = 240;

// Only a JSON boolean true counts; a missing member, the string "true" or the number 1 do not.
bool is_true(const Json* value) { return value && value->is_boolean() && value->get<bool>(); }

bool supports_generate_content(const Json& entry) {
  const Json* methods = member(&entry, "supportedGenerationMethods");
  if (!methods || !methods->is_array()) return false;
  for (const Json& method : *methods)
    if (method.is_string() && method.get_ref<const std::string&>() == "generateContent") return true;
  return false;
}

// Strips every leading "models/", so "models/models/double" gives "double" and "models/" gives an
// empty id, which ai_model_page then drops.
std::string without_models_prefix(std::string_view name) {
  while (name.substr(0, 7) == "models/") name.remove_prefix(7);
  return std::string(name);
}

}  // namespace

Result<std::string> ai_response_text(const Json& answer, const std::string& protocol) {
  std::string text;
  auto kind = parse_protocol(protocol);
  if (kind == AiProtocol::OpenAi) {
    text = string_or_empty(member(member(element(member(&answer, "choices"), 0), "message"), "content"));
  } else {
    const Json* parts = kind == AiProtocol::Anthropic
                            ? member(&answer, "content")
                            : member(member(element(member(&answer, "candidates"), 0), "content"), "parts");
    if (parts && parts->is_array()) {
      for (const Json& part : *parts) {
        // Parts flagged as thought are reasoning, not answer text, and are left out; a part whose
        // text is not a string adds nothing.
        if (is_true(member(&part, "thought"))) continue;
        text += string_or_empty(member(&part, "text"));
      }
    }
  }
  // Trimming uses Unicode white space, so an answer of only blanks, or one with no usable part at
  // all, ends as ai_response_empty.
  std::string_view trimmed = trim(text);
  if (trimmed.empty()) return error("ai_response_empty");
  return std::string(trimmed);
}

Result<std::vector<std::string>> ai_model_page(const Json& page, const std::string& protocol) {
  bool gemini = parse_protocol(protocol) == AiProtocol::Gemini;
  // Gemini pages list entries under models and the other protocols under data; a page with the
  // wrong key for its protocol is invalid.
  const Json* entries = member(&page, gemini ? "models" : "data");
  if (!entries || !entries->is_array()) return error("ai_response_invalid");
  std::vector<std::string> ids;
  for (const Json& entry : *entries) {
    std::string id;
    if (gemini) {
      // Only Gemini entries that list generateContent among their methods are kept, so an entry
      // offering only embedContent, or naming no methods, is skipped.
      if (!supports_generate_content(entry)) continue;
      id = without_models_prefix(string_or_empty(member(&entry, "name")));
    } else {
      id = std::string(string_or_empty(member(&entry, "id")));
    }
    // Entries with no id, a non-string id or an empty one are skipped, and the rest keep their
    // order.
    if (!id.empty()) ids.push_back(std::move(id));
  }
  return ids;
}

std::optional<std::string> ai_next_page_token(const Json& page, const std::string& protocol) {
  std::string_view token;
  if (parse_protocol(protocol) == AiProtocol::Gemini) {
    token = string_or_empty(member(&page, "nextPageToken"));
  } else if (is_true(member(&page, "has_more"))) {
    token = string_or_empty(member(&page, "last_id"));
  }
  if (token.empty()) return std::nullopt;
  return std::string(token);
}

std::string ai_response_error(long status, std::string_view body) {
  // Made valid UTF-8 first, since first_chars expects valid text.
  std::string text = utf8_lossy(body);
  std::string message;
  // Parsed without exceptions: a body that is not JSON yields no message member and falls through
  // to the cut.
  Json json = Json::parse(text, nullptr, false);
  if (const Json* m = member(member(&json, "error"), "message"); m && m->is_string()) {
    message = m->get<std::string>();
  } else if (const Json* m2 = member(&json, "message"); m2 && m2->is_string()) {
    message = m2->get<std::string>();
  } else {
    message = std::string(first_chars(text, kBodyMessageChars));
  }
  return "ai_http_" + std::to_string(status) + ": " + message;
}

std::string ai_network_error(HttpOutcome outcome) {
  return outcome == HttpOutcome::TimedOut ? "ai_request_timeout" : "ai_network_error";
}

std::string redact_key(std::string_view text, const std::string& key) {
  // replace_all needs a non-empty needle, so an empty key, as for a request sent without one,
  // returns the text unchanged.
  if (key.empty()) return std::string(text);
  return replace_all(text, key, "[redacted]");
}

std::string ai_http_error(long status, std::string_view body, const std::string& key) {
  // A key written with JSON escapes does not match in the raw body and only appears after parsing,
  // which is why the message is redacted a second time.
  return redact_key(ai_response_error(status, redact_key(body, key)), key);
}

}  // namespace marlune::ai
