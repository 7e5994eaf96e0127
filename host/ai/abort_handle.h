#pragma once
// The abort handle of one running request: cancelling sets it and wakes whatever the
// request is waiting on (the network, the key-store worker).

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace marlune::ai {

class AbortHandle {
 public:
  class Waker;

  /// Marks the request aborted and runs every registered waker. Idempotent.
  void abort();
  bool aborted() const { return aborted_.load(std::memory_order_acquire); }

  /// Runs `wake` on abort (at once when already aborted) until the returned waker is
  /// destroyed. `wake` runs on the aborting thread under the handle's lock: it must be
  /// quick and must not call back into the handle.
  [[nodiscard]] Waker on_abort(std::function<void()> wake);

 private:
  void remove(std::uint64_t id);

  std::atomic<bool> aborted_{false};
  std::mutex mutex_;
  std::map<std::uint64_t, std::function<void()>> wakers_;
  std::uint64_t next_id_ = 0;
};

/// A registration made by `on_abort`; once destroyed its function never runs again.
class AbortHandle::Waker {
 public:
  Waker(AbortHandle* handle, std::uint64_t id) : handle_(handle), id_(id) {}
  Waker(Waker&& other) noexcept : handle_(other.handle_), id_(other.id_) { other.handle_ = nullptr; }
  Waker(const Waker&) = delete;
  Waker& operator=(const Waker&) = delete;
  Waker& operator=(Waker&&) = delete;
  ~Waker() {
    if (handle_) handle_->remove(id_);
  }

 private:
  AbortHandle* handle_;
  std::uint64_t id_;
};

}  // namespace marlune::ai
