#include "core/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>

namespace marlune {
namespace {

TEST(WorkerPool, ABlockedTaskDoesNotHoldUpOthers) {
  static WorkerPool& pool = *new WorkerPool;  // workers live for the process
  std::promise<void> release;
  auto released = release.get_future().share();
  std::atomic<int> done{0};
  std::latch blocked_started(1);
  pool.submit([&] {
    blocked_started.count_down();
    released.wait();
  });
  blocked_started.wait();
  std::latch finished(20);
  for (int i = 0; i < 20; ++i)
    pool.submit([&] {
      ++done;
      finished.count_down();
    });
  finished.wait();  // would hang if the other jobs waited behind the blocked one
  EXPECT_EQ(done.load(), 20);
  release.set_value();
}

}  // namespace
}  // namespace marlune
