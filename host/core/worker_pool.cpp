/*
 * Hands queued jobs to idle workers by notification, starting a detached thread whenever queued
 * jobs outnumber idle ones; each worker loops forever under `mutex_`, counting itself idle while
 * it waits.
 */
#include "core/worker_pool.h"

#include <thread>

namespace marlune {

void WorkerPool::submit(std::function<void()> job) {
  bool start_worker = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    // Jobs already queued will take idle workers first.
    start_worker = static_cast<int>(jobs_.size()) > idle_;
  }
  if (start_worker) std::thread([this] { work(); }).detach();
  else ready_.notify_one();
}

void WorkerPool::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    while (jobs_.empty()) {
      ++idle_;
      ready_.wait(lock);
      --idle_;
    }
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    // Released while the job runs so others can queue and take work meanwhile.
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace marlune
