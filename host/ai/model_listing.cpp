/*
 * Collects a provider's model ids by fetching pages one at a time, each with the client's own HTTP
 * call, until no next-page token is given. All pages share one deadline, and each page gets
 * whatever remains of it, capped at the per-page limit. Ids from all pages are merged into a set,
 * so the result comes out sorted and without duplicates.
 */
#include "ai/model_listing.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "ai/ai_endpoint.h"
#include "ai/ai_response.h"
#include "ai/ai_text.h"
#include "ai/http_client.h"

namespace marlune::ai {

Result<std::vector<std::string>> list_ai_models(const AiModelsRequest& request, const KeyReader& read_key,
                                                const ListingLimits& limits) {
  using Clock = std::chrono::steady_clock;

  auto base = ai_endpoint(request.baseUrl);
  if (!base) return error(base.error());

  std::string key;
  // A non-blank key given with the request wins and is trimmed; otherwise the stored key is read
  // only when the provider needs one, and the key stays empty if not.
  if (request.apiKey && !is_blank(*request.apiKey)) {
    key = std::string(trim(*request.apiKey));
  } else if (request.requiresKey) {
    auto stored = read_key(request.provider);
    if (!stored) return error(stored.error());
    key = std::move(stored.value());
  }

  const auto deadline = Clock::now() + limits.deadline;
  std::set<std::string> models;  // byte order, no duplicates
  // A token seen a second time would start an endless loop of pages, so it is rejected as an
  // invalid response.
  std::set<std::string> seen_tokens;
  std::optional<std::string> token;

  while (true) {
    auto now = Clock::now();
    if (now >= deadline) return error("ai_request_timeout");
    auto http = build_models_request(request.protocol, base.value(), key, token);
    if (!http) return error(http.error());

    auto remaining = std::chrono::duration_cast<milliseconds>(deadline - now);
    // Example: deadline 30 s, per page 10 s, 25 s used, so this page gets 5 s. The floor of 1 ms
    // matters because a total of 0 would mean no limit to libcurl. The silence limit stays zero.
    HttpTimeouts timeouts{limits.connect, std::max(milliseconds(1), std::min(remaining, limits.per_page)), {}};
    HttpHead head;
    std::string body;
    HttpHandlers handlers{[&](const HttpHead& h) { head = h; },
                          [&](std::string_view chunk) {
                            body.append(chunk);
                            return true;
                          }};
    HttpOutcome outcome = http_perform(http.value(), timeouts, handlers);
    if (outcome != HttpOutcome::Completed) return error(ai_network_error(outcome));

    // 404 and 405 mean that the endpoint does not offer a model list.
    if (head.status == 404 || head.status == 405) return error("ai_models_unsupported");
    if (head.status < 200 || head.status > 299) return error(ai_http_error(head.status, body, key));

    // Parsed without exceptions: invalid bytes are replaced first, and a document that does not
    // parse comes back discarded.
    Json page = Json::parse(utf8_lossy(body), nullptr, false);
    if (page.is_discarded()) return error("ai_response_invalid");
    auto ids = ai_model_page(page, request.protocol);
    if (!ids) return error(ids.error());
    models.insert(ids.value().begin(), ids.value().end());

    token = ai_next_page_token(page, request.protocol);
    if (!token) break;
    if (!seen_tokens.insert(*token).second) return error("ai_response_invalid");
  }

  // A listing that succeeded but named no model is still an error.
  if (models.empty()) return error("ai_models_empty");
  return std::vector<std::string>(models.begin(), models.end());
}

}  // namespace marlune::ai
