#pragma once
// `list_ai_models`: a provider's model ids, page by page, within one deadline.

#include <functional>
#include <string>
#include <vector>

#include "ai/ai_limits.h"
#include "ai/ai_request.h"
#include "ai/key_store.h"
#include "core/result.h"

namespace marlune::ai {

/// The sorted, duplicate-free model ids the provider lists, or an error result.
Result<std::vector<std::string>> list_ai_models(const AiModelsRequest& request, const KeyReader& read_key,
                                                const ListingLimits& limits = {});

}  // namespace marlune::ai
