#pragma once
// The workspace search running for each window: a window runs one at a time, so a newer
// search, or a cancellation, stops the one before.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace marlune {

class RunningSearches {
 public:
  using Flag = std::shared_ptr<std::atomic<bool>>;

  /// Cancels the window's running search and answers the flag of its new one.
  Flag start(const std::string& window);
  /// Forgets `flag` when it is still the window's current search.
  void finish(const std::string& window, const Flag& flag);
  /// Cancels the window's running search, if any.
  void cancel(const std::string& window);

 private:
  std::mutex mutex_;
  std::map<std::string, Flag> current_;
};

}  // namespace marlune
