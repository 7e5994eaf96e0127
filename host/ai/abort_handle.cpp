/*
 * Keeps an abort flag plus a map of wake functions keyed by increasing ids, all guarded by one
 * mutex. abort sets the flag once and runs each function, on_abort adds one (running it at once if
 * already aborted), and remove drops it.
 */
#include "ai/abort_handle.h"

namespace marlune::ai {

void AbortHandle::abort() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (aborted_.exchange(true, std::memory_order_acq_rel)) return;
  for (auto& [id, wake] : wakers_) wake();
}

AbortHandle::Waker AbortHandle::on_abort(std::function<void()> wake) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (aborted_.load(std::memory_order_acquire)) wake();
  std::uint64_t id = next_id_++;
  wakers_.emplace(id, std::move(wake));
  return Waker(this, id);
}

void AbortHandle::remove(std::uint64_t id) {
  std::lock_guard<std::mutex> guard(mutex_);
  wakers_.erase(id);
}

}  // namespace marlune::ai
