#pragma once
// The host's runtime for task commands: work runs on worker threads, never on the main
// loop. A worker is started whenever none is idle, so a long task (an AI stream that
// waits minutes) never holds up another.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace marlune {

class WorkerPool {
 public:
  /// Runs `job` on a worker thread. Workers live for the rest of the process.
  void submit(std::function<void()> job);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  int idle_ = 0;
};

}  // namespace marlune
