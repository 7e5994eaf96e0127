#pragma once
// One generation: checks, key, request, and the answer streamed through a
// `StreamParser` (or read whole when the provider does not stream).

#include <string>

#include "ai/abort_handle.h"
#include "ai/ai_limits.h"
#include "ai/ai_request.h"
#include "ai/key_store.h"
#include "ai/stream_parser.h"
#include "core/result.h"

namespace marlune::ai {

/// Runs the generation of `request`, sending deltas to `sink` in order. An abort at
/// any wait ends it with "ai_cancelled" and drops the connection. `read_key` is called
/// only when the request needs a key and is expected to honour `abort` itself.
Result<std::string> run_generation(const AiGenerateRequest& request, const KeyReader& read_key, const DeltaSink& sink,
                                   AbortHandle& abort, const GenerationLimits& limits = {});

}  // namespace marlune::ai
