#pragma once
// The host-wide state, reachable from every command handler. Each member has its own
// lock; no handler holds one while it waits for the interface.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/locked.h"
#include "core/watcher.h"

namespace marlune {

/// The file named at start or by a second launch, until the interface asks for it.
struct StartupSlot {
  std::optional<std::string> pending_path;
  bool interface_ready = false;
};

struct AppState {
  explicit AppState(std::optional<std::string> startup_path)
      : startup(StartupSlot{std::move(startup_path), false}) {}

  Locked<std::unique_ptr<Watcher>> file_watcher;
  Locked<std::vector<std::string>> watched_files;
  Locked<std::unique_ptr<Watcher>> folder_watcher;
  Locked<std::vector<std::string>> watched_folders;
  Locked<StartupSlot> startup;
};

}  // namespace marlune
