#pragma once
// A value with its own mutex: the only way to reach the value is under the lock.

#include <mutex>
#include <utility>

namespace marlune {

template <class T>
class Locked {
 public:
  Locked() = default;
  explicit Locked(T initial) : value_(std::move(initial)) {}

  /// Runs `f` with the value while holding the lock and returns what `f` returns.
  template <class F>
  auto with(F&& f) {
    std::lock_guard<std::mutex> guard(mutex_);
    return std::forward<F>(f)(value_);
  }

 private:
  std::mutex mutex_;
  T value_{};
};

}  // namespace marlune
