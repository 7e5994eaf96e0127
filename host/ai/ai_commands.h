#pragma once
// The AI commands of the host: keys, model listing, streamed generation and its
// cancellation.

#include <memory>

#include "ai/ai_limits.h"
#include "ai/key_store.h"
#include "ai/running_requests.h"
#include "core/dispatcher.h"

namespace marlune::ai {

/// What the AI commands share: the credential store, the limits and the table of
/// running generations. The host uses the defaults; tests give their own store and
/// shorter limits.
struct AiService {
  std::shared_ptr<CredentialStore> key_store = make_secret_service_store();
  GenerationLimits generation;
  ListingLimits listing;
  RunningRequests running;
};

/// Gives set_ai_api_key, has_ai_api_key, list_ai_models, generate_ai_text and
/// cancel_ai_request their behaviour, on the desktop's credential store.
void register_ai_commands(Dispatcher& dispatcher);

/// The same on `service`.
void register_ai_commands(Dispatcher& dispatcher, std::shared_ptr<AiService> service);

}  // namespace marlune::ai

namespace marlune {
using ai::register_ai_commands;
}  // namespace marlune
