#include "core/scan/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace ostrel::scan {
namespace {

using namespace std::chrono_literals;

TEST(MainThreadQueueTest, WorkersBlockUntilTheMainThreadRunsTheirProcedures) {
  TMainThreadQueue queue;
  const auto mainId = std::this_thread::get_id();
  std::atomic<int> ranOnMain{0};
  std::atomic<int> returned{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] {
      queue.RunAndWait([&] {
        if (std::this_thread::get_id() == mainId)
          ++ranOnMain;
      });
      ++returned;
    });
  }
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(returned.load(), 0) << "nothing runs before the main thread pumps";
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (returned.load() < 4 && std::chrono::steady_clock::now() < deadline)
    queue.ProcessPending(50ms);
  for (auto& worker : workers)
    worker.join();
  EXPECT_EQ(ranOnMain.load(), 4);
  EXPECT_EQ(returned.load(), 4);
}

TEST(MainThreadQueueTest, OnTheMainThreadRunsAtOnceAndErrorsReachTheCaller) {
  TMainThreadQueue queue;
  bool ran = false;
  queue.RunAndWait([&] { ran = true; });
  EXPECT_TRUE(ran);

  std::atomic<bool> rethrown{false};
  std::thread worker([&] {
    try {
      queue.RunAndWait([] { throw std::runtime_error("view gone"); });
    } catch (const std::runtime_error& error) {
      rethrown = std::string(error.what()) == "view gone";
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!rethrown && std::chrono::steady_clock::now() < deadline)
    queue.ProcessPending(20ms);
  worker.join();
  EXPECT_TRUE(rethrown);
}

TEST(MainThreadQueueTest, WakeEndsTheWaitEarly) {
  TMainThreadQueue queue;
  std::thread waker([&] {
    std::this_thread::sleep_for(10ms);
    queue.Wake();
  });
  const auto start = std::chrono::steady_clock::now();
  queue.ProcessPending(30s);
  waker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
}

} // namespace
} // namespace ostrel::scan
