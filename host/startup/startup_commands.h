#pragma once

#include <string>
#include <vector>

#include "core/dispatcher.h"

namespace marlune {

/// `get_startup_file`, `supports_in_app_update` and `configure_markdown_default_app`.
void register_startup_commands(Dispatcher& dispatcher);

/// Runs "xdg-mime default Marlune.desktop TYPE" for each MIME type in turn, stopping at
/// the first failure. `program` is the executable to run (a seam for tests).
Result<Json> configure_markdown_default_app(const std::string& program = "xdg-mime");

}  // namespace marlune
