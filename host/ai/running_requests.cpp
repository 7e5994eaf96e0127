/*
 * Keeps the map from request id to abort handle behind one mutex. Each method holds the lock only
 * for its own lookup, insert, abort or erase.
 */
#include "ai/running_requests.h"

namespace marlune::ai {

std::shared_ptr<AbortHandle> RunningRequests::start(const std::string& id) {
  auto handle = std::make_shared<AbortHandle>();
  std::lock_guard<std::mutex> guard(mutex_);
  running_[id] = handle;
  return handle;
}

void RunningRequests::finish(const std::string& id, const std::shared_ptr<AbortHandle>& handle) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = running_.find(id);
  if (it != running_.end() && it->second == handle) running_.erase(it);
}

void RunningRequests::cancel(const std::string& id) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = running_.find(id);
  if (it == running_.end()) return;
  // The entry is aborted and erased under the same lock, so a later finish for this id finds
  // nothing and leaves the table unchanged.
  it->second->abort();
  running_.erase(it);
}

std::size_t RunningRequests::size() {
  std::lock_guard<std::mutex> guard(mutex_);
  return running_.size();
}

}  // namespace marlune::ai
