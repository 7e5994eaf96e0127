#pragma once
// Reading what a provider answered outside of a stream: whole answers, model listing
// pages and error bodies.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/http_client.h"
#include "core/json.h"
#include "core/result.h"

namespace marlune::ai {

/// The text of a whole (non-streamed) answer, trimmed, or "ai_response_empty".
Result<std::string> ai_response_text(const Json& answer, const std::string& protocol);

/// The model ids of one listing page (non-empty strings only), or "ai_response_invalid"
/// when the page has no entry array.
Result<std::vector<std::string>> ai_model_page(const Json& page, const std::string& protocol);

/// The token of the next listing page, when the page names a non-empty one.
std::optional<std::string> ai_next_page_token(const Json& page, const std::string& protocol);

/// "ai_http_" + status + ": " + the provider's message: `/error/message`, else
/// `/message`, else the first 240 characters of the body.
std::string ai_response_error(long status, std::string_view body);

/// "ai_request_timeout" for a time-out of the HTTP client, else "ai_network_error".
std::string ai_network_error(HttpOutcome outcome);

/// `text` with every occurrence of a non-empty `key` replaced by "[redacted]".
std::string redact_key(std::string_view text, const std::string& key);

/// The "ai_http_" result for an answer to a request that carried `key`; the key is
/// removed from the body before the message is cut from it, so no part of it survives
/// the cut, and again from the message the provider's JSON spelled out.
std::string ai_http_error(long status, std::string_view body, const std::string& key);

}  // namespace marlune::ai
