#include "fs/file_watcher.h"

#include "fs/dir_listing.h"
#include "fs/inotify_watcher.h"
#include "fs/path_text.h"

namespace marlune {

Result<std::unique_ptr<Watcher>> create_file_watcher(const std::vector<std::string>& paths, EventSink* events) {
  // The handler keeps its own copy of the list; it never looks at AppState.
  auto handler = [paths, events](const std::string& changed) {
    for (const auto& watched : paths) {
      if (events && same_path(changed, watched)) events->emit("file-changed", Json(watched));
    }
  };
  auto watcher = InotifyWatcher::create(std::move(handler));
  if (!watcher) return error(watcher.error());

  std::vector<std::string> folders;
  for (const auto& path : paths) {
    auto parent = path_parent(path);
    if (!parent) continue;
    bool seen = false;
    for (const auto& f : folders) seen = seen || same_path(f, *parent);
    if (seen) continue;
    folders.push_back(*parent);
    if (!is_directory(*parent)) continue;
    if (auto watched = watcher.value()->watch(*parent, false); !watched) return error(watched.error());
  }
  return std::unique_ptr<Watcher>(std::move(watcher.value()));
}

}  // namespace marlune
