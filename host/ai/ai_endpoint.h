#pragma once
// The endpoint the user typed, normalised into the base URL every request URL is
// built on.

#include <string>
#include <string_view>

#include "core/result.h"

namespace marlune::ai {

/// The normalised endpoint: scheme, host, optional port and a path ending in exactly
/// one "/", with a pasted "/chat/completions", "/messages" or "/models" removed.
/// Fails with "ai_endpoint_invalid".
Result<std::string> ai_endpoint(std::string_view endpoint);

/// `base` + `relative` when that is a valid absolute URL, else "ai_endpoint_invalid".
Result<std::string> request_url(const std::string& base, std::string_view relative);

/// `value` percent-encoded for a query parameter (everything but unreserved characters).
std::string query_escape(std::string_view value);

}  // namespace marlune::ai
