#pragma once
// A file-system watcher on inotify with a thread of its own that turns the kernel's
// notifications into calls of a handler. Creations, modifications (contents, metadata,
// both halves of a rename) and removals are reported; opening, reading and closing are
// not. Dropping the watcher ends its watches and joins its thread.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/result.h"
#include "core/watcher.h"
#include "fs/file_io.h"

namespace marlune {

class InotifyWatcher final : public Watcher {
 public:
  /// Called on the watcher's thread with the path a notification names (the watched
  /// path as given, joined with the entry's name).
  using Handler = std::function<void(const std::string& path)>;

  /// Starts the watcher's thread; nothing is watched yet. Fails with the system text.
  static Result<std::unique_ptr<InotifyWatcher>> create(Handler handler);
  ~InotifyWatcher() override;

  /// Watches `path` (a folder or a file). Recursively: every folder below it too,
  /// including folders created or moved in later; links are not followed below `path`.
  /// Fails with the system text when `path` itself cannot be watched or the kernel's
  /// watch limit is reached; sub-folders that vanish or may not be read are skipped.
  Result<void> watch(const std::string& path, bool recursive);

 private:
  struct Watch {
    std::string path;
    bool recursive = false;
  };

  InotifyWatcher(UniqueFd inotify, UniqueFd wakeup, Handler handler);
  void run();
  void handle_events(const char* buffer, std::size_t length);
  // Adds watches for `path` and the folders below it; with `found`, also collects the
  // paths of the entries met below `path` (things created before the watch was in place).
  // Answers the errno of a failure that should stop the command, or 0.
  int add_tree(const std::string& path, bool follow_root, std::vector<std::string>* found);
  int add_one(const std::string& path, bool recursive, bool follow);
  void forget_tree(const std::string& path);
  void deliver(const std::string& path);

  UniqueFd inotify_;
  UniqueFd wakeup_;
  Handler handler_;
  std::mutex mutex_;  // guards watches_ and the kernel watch list
  std::map<int, Watch> watches_;
  std::thread thread_;
};

}  // namespace marlune
