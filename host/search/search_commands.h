#pragma once

#include "core/dispatcher.h"

namespace marlune {

/// Gives behaviour to the workspace commands: the Markdown candidates of the workspace,
/// and the workspace search with its cancellation.
void register_search_commands(Dispatcher& dispatcher);

}  // namespace marlune
