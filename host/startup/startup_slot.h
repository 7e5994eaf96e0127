#pragma once
// Handing a file to the interface: the first request for the startup file takes what is
// pending; after that, every file named by a second launch becomes an `open-file` event.

#include <optional>
#include <string>

#include "core/app_state.h"

namespace marlune {

/// `get_startup_file`: marks the interface ready and takes the pending path out.
std::optional<std::string> take_startup_file(AppState& state);

/// For a file named by a second launch: true when the interface is ready and the
/// caller must emit `open-file`; otherwise the path replaces the pending one.
bool queue_or_release_open_file(AppState& state, const std::string& path);

}  // namespace marlune
