#pragma once
// The request records the interface sends, their checks, and the HTTP requests built
// from them for each protocol.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ai/ai_limits.h"
#include "ai/http_client.h"
#include "core/json.h"
#include "core/result.h"

namespace marlune::ai {

/// The `request` argument of `generate_ai_text`.
struct AiGenerateRequest {
  std::string provider;
  std::string protocol;
  std::string baseUrl;
  std::string model;
  std::string instruction;
  std::string content;
  std::optional<double> temperature;
  std::optional<std::uint32_t> maxTokens;
  bool requiresKey = false;

  /// From an argument the dispatcher has already checked.
  static AiGenerateRequest from_json(const Json& json);
};

/// The `request` argument of `list_ai_models`.
struct AiModelsRequest {
  std::string provider;
  std::string protocol;
  std::string baseUrl;
  std::optional<std::string> apiKey;
  bool requiresKey = false;

  static AiModelsRequest from_json(const Json& json);
};

inline constexpr double kDefaultTemperature = 0.4;
inline constexpr std::uint32_t kDefaultMaxTokens = 32768;

/// The fixed system prompt of every generation.
extern const char* const kSystemPrompt;

/// "Instruction:\n" + trimmed instruction + "\n\nMarkdown content:\n" + content.
std::string ai_user_message(const AiGenerateRequest& request);

/// The checks a generation passes before anything else happens, in their order:
/// content not blank, content size, model, endpoint. Answers the endpoint base URL.
Result<std::string> validate_ai_request(const AiGenerateRequest& request, const GenerationLimits& limits = {});

/// The generation request for `base` (from `validate_ai_request`) and `key` (empty
/// when none). Fails with "ai_protocol_invalid", or "ai_model_invalid" for a gemini
/// model outside letters, digits, "-", "." and "_".
Result<HttpRequest> build_generate_request(const AiGenerateRequest& request, const std::string& base,
                                           const std::string& key);

/// One page request of a model listing; `page_token` is the token of the page to fetch.
Result<HttpRequest> build_models_request(const std::string& protocol, const std::string& base,
                                         const std::string& key, const std::optional<std::string>& page_token);

}  // namespace marlune::ai
