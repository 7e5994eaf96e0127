/*
 * Hands each path either to the interface's startup request or to a second launch's open-file, and
 * makes both decisions under one lock.
 */
#include "startup/startup_slot.h"

namespace marlune {

std::optional<std::string> take_startup_file(AppState& state) {
  return state.startup.with([](StartupSlot& slot) {
    slot.interface_ready = true;
    auto path = std::move(slot.pending_path);
    slot.pending_path.reset();
    return path;
  });
}

bool queue_or_release_open_file(AppState& state, const std::string& path) {
  return state.startup.with([&](StartupSlot& slot) {
    if (slot.interface_ready) return true;
    slot.pending_path = path;
    return false;
  });
}

}  // namespace marlune
