#pragma once
// Helpers of the file-system tests: running a command through the real dispatcher, an
// event sink that collects host events, and a small tmpfs mounted for the test.

#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/dispatcher.h"
#include "fs/fs_commands.h"
#include "text/text_commands.h"

namespace marlune::testing {

/// Collects host events from any thread; tests wait for the ones they expect.
class CollectingEvents final : public EventSink {
 public:
  using Event = std::pair<std::string, std::string>;  // name, payload string

  void emit(const std::string& event, const Json& payload) override {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.emplace_back(event, payload.is_string() ? payload.get<std::string>() : payload.dump());
    changed_.notify_all();
  }

  /// Waits until `event` with `payload` has arrived; false if it does not within a
  /// generous bound (a missing event, not a slow one, fails the test).
  bool wait_for(const std::string& event, const std::string& payload) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
      return std::find(events_.begin(), events_.end(), Event{event, payload}) != events_.end();
    });
  }

  std::size_t count(const std::string& event, const std::string& payload) {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::size_t>(std::count(events_.begin(), events_.end(), Event{event, payload}));
  }

  std::vector<Event> all() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }

  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
};

/// The host commands of this area (and the text-reading commands they work with) in a
/// dispatcher, with a state and an event sink.
struct FsCommands {
  FsCommands() : table(make_command_table()), state(std::nullopt) {
    register_fs_commands(table);
    register_text_commands(table);
    ctx.state = &state;
    ctx.events = &events;
    ctx.window_label = "main";
  }
  ~FsCommands() {
    // Watchers must end before the sink they emit to.
    state.file_watcher.with([](auto& w) { w.reset(); });
    state.folder_watcher.with([](auto& w) { w.reset(); });
  }

  Result<Json> run(const std::string& name, const Json& args) {
    const CommandSpec* spec = table.find(name);
    if (!spec) return error("no command " + name);
    return table.run(*spec, args, ctx);
  }

  Dispatcher table;
  CollectingEvents events;
  AppState state;
  CommandContext ctx;
};

/// A tmpfs of `size` mounted on a new folder `path`, unmounted when dropped. `mounted()`
/// is false when this process may not mount.
class TmpfsMount {
 public:
  TmpfsMount(std::string path, const char* size) : path_(std::move(path)) {
    std::filesystem::create_directories(path_);
    std::string options = std::string("size=") + size;
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) errnum_ = errno;
  }
  ~TmpfsMount() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return mounted_; }
  /// Why mounting failed.
  std::string failure() const { return std::strerror(errnum_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool mounted_ = false;
  int errnum_ = 0;
};

/// Names in `folder`, sorted.
inline std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

inline mode_t mode_of(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

}  // namespace marlune::testing
