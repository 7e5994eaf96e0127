#pragma once
// The three wire protocols the AI service speaks.

#include <optional>
#include <string_view>

namespace marlune::ai {

enum class AiProtocol { OpenAi, Anthropic, Gemini };

/// The protocol named "openai", "anthropic" or "gemini" (exact spelling), else nothing.
inline std::optional<AiProtocol> parse_protocol(std::string_view name) {
  if (name == "openai") return AiProtocol::OpenAi;
  if (name == "anthropic") return AiProtocol::Anthropic;
  if (name == "gemini") return AiProtocol::Gemini;
  return std::nullopt;
}

}  // namespace marlune::ai
