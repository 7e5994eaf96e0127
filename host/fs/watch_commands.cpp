#include "fs/watch_commands.h"

#include "fs/file_watcher.h"
#include "fs/folder_watcher.h"

namespace marlune {

Result<void> watch_files(AppState& state, EventSink* events, const std::vector<std::string>& paths) {
  bool unchanged = state.watched_files.with([&](auto& list) { return list == paths; });
  return state.file_watcher.with([&](std::unique_ptr<Watcher>& current) -> Result<void> {
    // A folder missing last time may exist now: then the same list is watched anew.
    if (unchanged && !(current && current->incomplete())) return {};
    auto created = create_file_watcher(paths, events);
    if (!created) return error(created.error());
    current = std::move(created.value());  // the previous watcher ends here
    state.watched_files.with([&](auto& list) { list = paths; });
    return {};
  });
}

void unwatch_files(AppState& state) {
  state.file_watcher.with([](std::unique_ptr<Watcher>& current) { current.reset(); });
  state.watched_files.with([](auto& list) { list.clear(); });
}

Result<void> watch_folders(AppState& state, EventSink* events, const std::vector<std::string>& paths) {
  bool unchanged = state.watched_folders.with([&](auto& list) { return list == paths; });
  if (unchanged) return {};
  return state.folder_watcher.with([&](std::unique_ptr<Watcher>& current) -> Result<void> {
    current.reset();
    auto created = create_folder_watcher(paths, events);
    if (!created) {
      // Nothing is watched now. Forgetting the list lets the next call, the same list
      // included, really watch instead of finding nothing to do.
      state.watched_folders.with([](auto& list) { list.clear(); });
      return error(created.error());
    }
    current = std::move(created.value());
    state.watched_folders.with([&](auto& list) { list = paths; });
    return {};
  });
}

void unwatch_folders(AppState& state) {
  state.folder_watcher.with([](std::unique_ptr<Watcher>& current) { current.reset(); });
  state.watched_folders.with([](auto& list) { list.clear(); });
}

}  // namespace marlune
