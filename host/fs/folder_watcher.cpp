/*
 * Creates one inotify watcher whose handler emits each notified path, in lossy UTF-8, as
 * `dir-changed`; a failing path ends creation and the watcher built so far is dropped.
 */
#include "fs/folder_watcher.h"

#include "fs/inotify_watcher.h"
#include "fs/utf8_text.h"

namespace marlune {

Result<std::unique_ptr<Watcher>> create_folder_watcher(const std::vector<std::string>& paths, EventSink* events) {
  auto handler = [events](const std::string& changed) {
    if (events) events->emit("dir-changed", Json(lossy_utf8(changed)));
  };
  auto watcher = InotifyWatcher::create(std::move(handler));
  if (!watcher) return error(watcher.error());
  for (const auto& path : paths) {
    if (auto watched = watcher.value()->watch(path, true); !watched) return error(watched.error());
  }
  return std::unique_ptr<Watcher>(std::move(watcher.value()));
}

}  // namespace marlune
