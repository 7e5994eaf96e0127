#include "ai/ai_request.h"

#include <charconv>
#include <cstdlib>

#include "ai/ai_endpoint.h"
#include "ai/ai_limits.h"
#include "ai/ai_protocol.h"
#include "ai/ai_text.h"

namespace marlune::ai {

const char* const kSystemPrompt =
    "You are an assistant inside a Markdown editor. Follow the user's transformation instruction. "
    "Preserve valid Markdown structure and return only the resulting Markdown, without commentary "
    "or surrounding code fences.";

namespace {

std::string string_field(const Json& json, const char* name) {
  auto it = json.find(name);
  return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The temperature travels as a single-precision number: 0.7 is sent as 0.7, not as
// the double nearest to the float nearest to 0.7.
double as_single_precision(double value) {
  float single = static_cast<float>(value);
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, single);
  if (ec != std::errc()) return single;
  *end = '\0';
  return std::strtod(buffer, nullptr);
}

bool is_gemini_model(std::string_view model) {
  for (unsigned char c : model) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

void add_key_headers(HttpRequest& http, AiProtocol protocol, const std::string& key, bool send_bearer) {
  switch (protocol) {
    case AiProtocol::OpenAi:
      if (send_bearer) http.headers.push_back({"Authorization", "Bearer " + key});
      break;
    case AiProtocol::Anthropic:
      http.headers.push_back({"x-api-key", key});
      http.headers.push_back({"anthropic-version", "2023-06-01"});
      break;
    case AiProtocol::Gemini:
      http.headers.push_back({"x-goog-api-key", key});
      break;
  }
}

Json generate_body(const AiGenerateRequest& request, AiProtocol protocol) {
  double temperature = as_single_precision(request.temperature.value_or(kDefaultTemperature));
  std::uint32_t max_tokens = request.maxTokens.value_or(kDefaultMaxTokens);
  std::string user = ai_user_message(request);
  Json body = Json::object();
  switch (protocol) {
    case AiProtocol::OpenAi:
      body["model"] = request.model;
      body["messages"] = Json::array({Json{{"role", "system"}, {"content", kSystemPrompt}},
                                      Json{{"role", "user"}, {"content", user}}});
      body["temperature"] = temperature;
      body["max_tokens"] = max_tokens;
      body["stream"] = true;
      break;
    case AiProtocol::Anthropic:
      body["model"] = request.model;
      body["system"] = kSystemPrompt;
      body["messages"] = Json::array({Json{{"role", "user"}, {"content", user}}});
      body["temperature"] = temperature;
      body["max_tokens"] = max_tokens;
      body["stream"] = true;
      break;
    case AiProtocol::Gemini:
      body["system_instruction"] = Json{{"parts", Json::array({Json{{"text", kSystemPrompt}}})}};
      body["contents"] = Json::array({Json{{"role", "user"}, {"parts", Json::array({Json{{"text", user}}})}}});
      body["generationConfig"] = Json{{"temperature", temperature}, {"maxOutputTokens", max_tokens}};
      break;
  }
  return body;
}

}  // namespace

AiGenerateRequest AiGenerateRequest::from_json(const Json& json) {
  AiGenerateRequest r;
  r.provider = string_field(json, "provider");
  r.protocol = string_field(json, "protocol");
  r.baseUrl = string_field(json, "baseUrl");
  r.model = string_field(json, "model");
  r.instruction = string_field(json, "instruction");
  r.content = string_field(json, "content");
  if (auto it = json.find("temperature"); it != json.end() && it->is_number()) r.temperature = it->get<double>();
  if (auto it = json.find("maxTokens"); it != json.end() && it->is_number_integer())
    r.maxTokens = static_cast<std::uint32_t>(it->get<std::uint64_t>());
  if (auto it = json.find("requiresKey"); it != json.end() && it->is_boolean()) r.requiresKey = it->get<bool>();
  return r;
}

AiModelsRequest AiModelsRequest::from_json(const Json& json) {
  AiModelsRequest r;
  r.provider = string_field(json, "provider");
  r.protocol = string_field(json, "protocol");
  r.baseUrl = string_field(json, "baseUrl");
  if (auto it = json.find("apiKey"); it != json.end() && it->is_string()) r.apiKey = it->get<std::string>();
  if (auto it = json.find("requiresKey"); it != json.end() && it->is_boolean()) r.requiresKey = it->get<bool>();
  return r;
}

std::string ai_user_message(const AiGenerateRequest& request) {
  std::string message = "Instruction:\n";
  message += trim(request.instruction);
  message += "\n\nMarkdown content:\n";
  message += request.content;
  return message;
}

Result<std::string> validate_ai_request(const AiGenerateRequest& request, const GenerationLimits& limits) {
  if (is_blank(request.content)) return error("ai_content_empty");
  if (request.content.size() > limits.max_content_bytes) return error("ai_content_too_large");
  if (is_blank(request.model) || request.model.size() > limits.max_model_bytes) return error("ai_model_invalid");
  return ai_endpoint(request.baseUrl);
}

Result<HttpRequest> build_generate_request(const AiGenerateRequest& request, const std::string& base,
                                           const std::string& key) {
  auto protocol = parse_protocol(request.protocol);
  if (!protocol) return error("ai_protocol_invalid");
  std::string relative;
  switch (*protocol) {
    case AiProtocol::OpenAi: relative = "chat/completions"; break;
    case AiProtocol::Anthropic: relative = "messages"; break;
    case AiProtocol::Gemini:
      if (!is_gemini_model(request.model)) return error("ai_model_invalid");
      relative = "models/" + request.model + ":streamGenerateContent?alt=sse";
      break;
  }
  auto url = request_url(base, relative);
  if (!url) return error(url.error());

  HttpRequest http;
  http.method = "POST";
  http.url = std::move(url.value());
  add_key_headers(http, *protocol, key, request.requiresKey);
  http.body = generate_body(request, *protocol).dump(-1, ' ', false, Json::error_handler_t::replace);
  return http;
}

Result<HttpRequest> build_models_request(const std::string& protocol_name, const std::string& base,
                                         const std::string& key, const std::optional<std::string>& page_token) {
  auto protocol = parse_protocol(protocol_name);
  if (!protocol) return error("ai_protocol_invalid");
  std::string relative = "models";
  if (page_token) {
    relative += *protocol == AiProtocol::Gemini ? "?pageToken=" : "?after_id=";
    relative += query_escape(*page_token);
  }
  auto url = request_url(base, relative);
  if (!url) return error(url.error());

  HttpRequest http;
  http.method = "GET";
  http.url = std::move(url.value());
  add_key_headers(http, *protocol, key, !key.empty());
  return http;
}

}  // namespace marlune::ai
