/*
 * Registers the AI command handlers, which all share one AiService: storing and checking an API
 * key, listing models, generating text and cancelling. Every key-store call goes through
 * on_key_worker, which runs it on a blocking worker and turns the worker's end state into a
 * Result. Generation holds a ScopedRequest under its request id in service->running while it runs,
 * and cancel_ai_request passes that id to service->running.cancel. Streamed deltas go to the
 * command's channel as JSON.
 */
#include "ai/ai_commands.h"

#include "ai/blocking_worker.h"
#include "ai/generation.h"
#include "ai/model_listing.h"

namespace marlune::ai {
namespace {

constexpr const char* kKeyStoreError = "ai_key_store_error";

// Every credential-store call runs on a worker thread of its own; the worker failing
// itself is "ai_key_store_error", an abort while waiting for it is "ai_cancelled".
template <class T>
Result<T> on_key_worker(std::function<Result<T>()> work, AbortHandle* abort = nullptr) {
  // Done unwraps the worker's own Result, so an error from the store passes through unchanged.
  // Failed breaks out of the switch and becomes kKeyStoreError.
  auto answer = run_blocking<Result<T>>(std::move(work), abort);
  switch (answer.end) {
    case WorkerEnd::Done: return std::move(*answer.value);
    case WorkerEnd::Aborted: return error("ai_cancelled");
    case WorkerEnd::Failed: break;
  }
  return error(kKeyStoreError);
}

// The reader holds the store through a shared_ptr, so the store stays alive as long as the reader.
// The abort pointer is passed to each key read and is nullptr for model listing.
KeyReader key_reader(std::shared_ptr<CredentialStore> store, AbortHandle* abort) {
  return [store = std::move(store), abort](const std::string& provider) {
    return on_key_worker<std::string>([store, provider] { return read_ai_key(*store, provider); }, abort);
  };
}

}  // namespace

// This overload creates a new AiService, so its handlers share state only with one another.
void register_ai_commands(Dispatcher& dispatcher) { register_ai_commands(dispatcher, std::make_shared<AiService>()); }

void register_ai_commands(Dispatcher& dispatcher, std::shared_ptr<AiService> service) {
  dispatcher.set_handler("set_ai_api_key", [service](const Json& args, CommandContext&) -> Result<Json> {
    auto store = service->key_store;
    std::string provider = args.at("provider").get<std::string>();
    std::string key = args.at("apiKey").get<std::string>();
    // The worker lambda captures copies of store, provider and key, so it does not depend on the
    // handler's locals.
    auto stored = on_key_worker<bool>([store, provider, key]() -> Result<bool> {
      auto r = store_ai_api_key(*store, provider, key);
      if (!r) return error(r.error());
      return true;
    });
    if (!stored) return error(stored.error());
    return nothing();
  });

  dispatcher.set_handler("has_ai_api_key", [service](const Json& args, CommandContext&) -> Result<Json> {
    auto store = service->key_store;
    std::string provider = args.at("provider").get<std::string>();
    auto has = on_key_worker<bool>([store, provider] { return has_ai_api_key(*store, provider); });
    if (!has) return error(has.error());
    return Json(has.value());
  });

  dispatcher.set_handler("list_ai_models", [service](const Json& args, CommandContext&) -> Result<Json> {
    auto request = AiModelsRequest::from_json(args.at("request"));
    auto models = list_ai_models(request, key_reader(service->key_store, nullptr), service->listing);
    if (!models) return error(models.error());
    return Json(models.value());
  });

  dispatcher.set_handler("generate_ai_text", [service](const Json& args, CommandContext& ctx) -> Result<Json> {
    std::string id = args.at("requestId").get<std::string>();
    auto request = AiGenerateRequest::from_json(args.at("request"));
    auto channel = ctx.channel;
    DeltaSink sink = [channel](const AiDelta& delta) {
      if (channel) channel->send(delta_json(delta));  // a page that is gone is no failure
    };

    // This starting value is overwritten by run_generation before it is ever returned.
    Result<std::string> result = error("ai_cancelled");
    bool aborted = false;
    {
      // The braces end the ScopedRequest before the handler returns. The aborted flag is read
      // while the handle is still valid.
      ScopedRequest running(service->running, id);
      AbortHandle& abort = running.handle();
      result = run_generation(request, key_reader(service->key_store, &abort), sink, abort, service->generation);
      aborted = abort.aborted();
    }
    // Checked first, so a cancelled request reports "ai_cancelled" even when generation returned
    // text or another error.
    if (aborted) return error("ai_cancelled");
    if (!result) return error(result.error());
    return Json(result.value());
  });

  dispatcher.set_handler("cancel_ai_request", [service](const Json& args, CommandContext&) -> Result<Json> {
    service->running.cancel(args.at("requestId").get<std::string>());
    return nothing();
  });
}

}  // namespace marlune::ai
