/*
 * Keeps each window's current cancel flag under one mutex. start sets the old flag before
 * replacing it, finish removes only a matching flag, and cancel sets the flag and removes it.
 */
#include "search/running_searches.h"

namespace marlune {

RunningSearches::Flag RunningSearches::start(const std::string& window) {
  auto flag = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard<std::mutex> lock(mutex_);
  Flag& slot = current_[window];
  if (slot) slot->store(true);
  slot = flag;
  return flag;
}

void RunningSearches::finish(const std::string& window, const Flag& flag) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = current_.find(window);
  // Comparing the pointers keeps a search that was already replaced from erasing its successor's
  // entry.
  if (it != current_.end() && it->second == flag) current_.erase(it);
}

void RunningSearches::cancel(const std::string& window) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = current_.find(window);
  if (it == current_.end()) return;
  it->second->store(true);
  current_.erase(it);
}

}  // namespace marlune
