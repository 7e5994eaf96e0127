#include "fs/file_watcher.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

#include "fs/dir_listing.h"
#include "fs/inotify_watcher.h"
#include "fs/path_text.h"

namespace marlune {
namespace {

// A watched path and, when it is a symbolic link, the file it leads to: a save through the
// link (or another program's change of that file) happens in the file's own folder.
struct WatchedFile {
  std::string path;
  std::optional<std::string> target;
};

// The file `path` leads to when it is a symbolic link; none otherwise. `dangling` tells a
// link that leads nowhere (yet).
std::optional<std::string> link_target(const std::string& path, bool& dangling) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
  std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
  dangling = !resolved;
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

}  // namespace

Result<std::unique_ptr<Watcher>> create_file_watcher(const std::vector<std::string>& paths, EventSink* events) {
  bool incomplete = false;
  std::vector<WatchedFile> files;
  for (const auto& path : paths) {
    bool dangling = false;
    auto target = link_target(path, dangling);
    incomplete = incomplete || dangling;
    files.push_back({path, std::move(target)});
  }

  // The handler keeps its own copy of the list; it never looks at AppState.
  auto handler = [files, events](const std::string& changed) {
    for (const auto& file : files) {
      bool names_it = same_path(changed, file.path) || (file.target && same_path(changed, *file.target));
      if (events && names_it) events->emit("file-changed", Json(file.path));
    }
  };
  auto watcher = InotifyWatcher::create(std::move(handler));
  if (!watcher) return error(watcher.error());

  std::vector<std::string> folders;
  auto watch_parent_of = [&](const std::string& path) -> Result<void> {
    auto parent = path_parent(path);
    if (!parent) return {};
    for (const auto& f : folders)
      if (same_path(f, *parent)) return {};
    folders.push_back(*parent);
    if (!is_directory(*parent)) {
      incomplete = true;
      return {};
    }
    return watcher.value()->watch(*parent, false);
  };
  for (const auto& file : files) {
    if (auto watched = watch_parent_of(file.path); !watched) return error(watched.error());
    if (!file.target) continue;
    if (auto watched = watch_parent_of(*file.target); !watched) return error(watched.error());
  }
  if (incomplete) watcher.value()->set_incomplete();
  return std::unique_ptr<Watcher>(std::move(watcher.value()));
}

}  // namespace marlune
