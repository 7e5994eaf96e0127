#pragma once
// Starting and ending the two watchers kept in AppState. Locks nest in one order only:
// the watcher member, then its list member; the watchers' handlers take none of them.

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/host_channels.h"
#include "core/result.h"

namespace marlune {

/// Watches the documents `paths` unless exactly this list is already watched completely
/// (a folder that was missing makes the same list worth watching again). On failure the
/// previous watcher and list stay in force.
Result<void> watch_files(AppState& state, EventSink* events, const std::vector<std::string>& paths);

/// Ends file watching; always succeeds.
void unwatch_files(AppState& state);

/// Watches the folders `paths` recursively unless exactly this list is already watched.
/// The previous folder watcher ends first, so after a failure no folder is watched; the
/// stored list is emptied then, so that no later call takes the old list as in place.
Result<void> watch_folders(AppState& state, EventSink* events, const std::vector<std::string>& paths);

/// Ends folder watching; always succeeds.
void unwatch_folders(AppState& state);

}  // namespace marlune
