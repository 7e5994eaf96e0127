#pragma once
// Runs blocking work (credential-store calls) on a thread of its own while the caller
// waits, so an abort ends the wait at once; the abandoned thread finishes on its own
// and its answer is dropped.

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "ai/abort_handle.h"

namespace marlune::ai {

enum class WorkerEnd {
  Done,     // the work answered
  Aborted,  // the abort handle fired first
  Failed,   // the work threw, or no thread could be started
};

template <class T>
struct WorkerAnswer {
  WorkerEnd end = WorkerEnd::Failed;
  std::optional<T> value;  // set when `end` is Done
};

/// Runs `work` on a new thread and waits for it or for `abort` (which may be null).
template <class T>
WorkerAnswer<T> run_blocking(std::function<T()> work, AbortHandle* abort = nullptr) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable done_cv;
    bool done = false;
    bool woken = false;
    std::optional<T> value;
  };
  auto shared = std::make_shared<Shared>();
  if (abort && abort->aborted()) return {WorkerEnd::Aborted, std::nullopt};

  try {
    std::thread([shared, work = std::move(work)] {
      std::optional<T> value;
      try {
        value.emplace(work());
      } catch (...) {
      }
      std::lock_guard<std::mutex> guard(shared->mutex);
      shared->value = std::move(value);
      shared->done = true;
      shared->done_cv.notify_all();
    }).detach();
  } catch (const std::exception&) {
    return {WorkerEnd::Failed, std::nullopt};
  }

  std::optional<AbortHandle::Waker> waker;
  if (abort) {
    waker.emplace(abort->on_abort([shared] {
      std::lock_guard<std::mutex> guard(shared->mutex);
      shared->woken = true;
      shared->done_cv.notify_all();
    }));
  }
  std::unique_lock<std::mutex> lock(shared->mutex);
  shared->done_cv.wait(lock, [&] { return shared->done || shared->woken; });
  if (shared->woken) return {WorkerEnd::Aborted, std::nullopt};
  if (!shared->value) return {WorkerEnd::Failed, std::nullopt};
  return {WorkerEnd::Done, std::move(shared->value)};
}

}  // namespace marlune::ai
