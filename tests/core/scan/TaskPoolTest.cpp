#include "core/scan/TaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace ostrel::scan {
namespace {

using namespace std::chrono_literals;

// Holds tasks inside their body until Release, so states can be looked at.
class TGate {
public:
  void Wait() {
    std::unique_lock lock(FLock);
    ++FWaiting;
    FChanged.notify_all();
    FChanged.wait(lock, [this] { return FOpen; });
  }
  bool WaitForWaiting(int count) {
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, 5s, [&] { return FWaiting >= count; });
  }
  void Release() {
    const std::lock_guard lock(FLock);
    FOpen = true;
    FChanged.notify_all();
  }

private:
  std::mutex FLock;
  std::condition_variable FChanged;
  int FWaiting = 0;
  bool FOpen = false;
};

TEST(TaskPoolTest, RunsEveryTaskAndNeverMoreThanTheWorkerCountAtOnce) {
  TTaskPool pool(3);
  std::atomic<int> running{0};
  std::atomic<int> peak{0};
  std::atomic<int> done{0};
  std::vector<TTaskHandle> tasks;
  for (int i = 0; i < 20; ++i) {
    tasks.push_back(pool.Start([&] {
      const int now = ++running;
      int seen = peak.load();
      while (now > seen && !peak.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(2ms);
      --running;
      ++done;
    }));
  }
  ASSERT_TRUE(pool.WaitAll(tasks, 10s));
  EXPECT_EQ(done.load(), 20);
  EXPECT_LE(peak.load(), 3);
  EXPECT_GE(peak.load(), 2);
  for (const auto& task : tasks)
    EXPECT_EQ(task->State(), TTaskState::Completed);
}

TEST(TaskPoolTest, StatesCancelAndWaitTimeOut) {
  TTaskPool pool(1);
  TGate gate;
  std::atomic<bool> secondRan{false};
  const auto first = pool.Start([&] { gate.Wait(); });
  const auto second = pool.Start([&] { secondRan = true; });
  ASSERT_TRUE(gate.WaitForWaiting(1));

  EXPECT_EQ(first->State(), TTaskState::Running);
  EXPECT_EQ(second->State(), TTaskState::WaitingToRun);
  EXPECT_FALSE(pool.WaitAll({first, second}, 20ms));

  EXPECT_FALSE(pool.Cancel(first)) << "a running task is not cancelled";
  EXPECT_TRUE(pool.Cancel(second));
  EXPECT_EQ(second->State(), TTaskState::Cancelled);

  gate.Release();
  ASSERT_TRUE(pool.WaitAll({first, second}, 5s));
  EXPECT_EQ(first->State(), TTaskState::Completed);
  EXPECT_FALSE(secondRan.load());
  EXPECT_FALSE(pool.Cancel(first)) << "an ended task stays as it ended";
}

TEST(TaskPoolTest, AnExceptionFailsTheTaskWithItsMessage) {
  TTaskPool pool(2);
  const auto task = pool.Start([] { throw std::runtime_error("probe exploded"); });
  ASSERT_TRUE(pool.WaitAll({task}, 5s));
  EXPECT_EQ(task->State(), TTaskState::Failed);
  EXPECT_EQ(task->ErrorMessage(), "probe exploded");
  // The worker survives and serves the next task.
  const auto next = pool.Start([] {});
  ASSERT_TRUE(pool.WaitAll({next}, 5s));
  EXPECT_EQ(next->State(), TTaskState::Completed);
}

TEST(TaskPoolTest, WorkerCountIsClampedAndChangesBetweenRuns) {
  struct TCase {
    int Asked;
    int Expected;
  };
  for (const TCase& c :
       {TCase{0, 1}, TCase{-5, 1}, TCase{1, 1}, TCase{255, 255}, TCase{300, 255}}) {
    SCOPED_TRACE(c.Asked);
    TTaskPool pool(c.Asked);
    EXPECT_EQ(pool.WorkerCount(), c.Expected);
  }

  TTaskPool pool(1);
  auto runBatch = [&pool](int count) {
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    std::vector<TTaskHandle> tasks;
    for (int i = 0; i < count; ++i) {
      tasks.push_back(pool.Start([&] {
        const int now = ++running;
        int seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(3ms);
        --running;
      }));
    }
    EXPECT_TRUE(pool.WaitAll(tasks, 10s));
    return peak.load();
  };
  EXPECT_EQ(runBatch(6), 1);
  pool.SetWorkerCount(4);
  const int widened = runBatch(12);
  EXPECT_LE(widened, 4);
  EXPECT_GE(widened, 2);
  pool.SetWorkerCount(1);
  EXPECT_EQ(runBatch(6), 1);
}

TEST(TaskPoolTest, DestructionCancelsQueuedTasks) {
  TGate gate;
  TTaskHandle queued;
  {
    TTaskPool pool(1);
    pool.Start([&] { gate.Wait(); });
    queued = pool.Start([] {});
    ASSERT_TRUE(gate.WaitForWaiting(1));
    std::thread releaser([&] {
      std::this_thread::sleep_for(10ms);
      gate.Release();
    });
    releaser.detach();
  }
  EXPECT_EQ(queued->State(), TTaskState::Cancelled);
}

} // namespace
} // namespace ostrel::scan
