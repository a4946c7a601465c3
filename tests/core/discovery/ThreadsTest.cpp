#include "core/discovery/NetworkChangeNotifier.h"
#include "core/discovery/SysMonThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace ostrel::discovery {
namespace {

using namespace std::chrono_literals;

TEST(SysMonThreadTest, TicksOnlyWhileResumedAndWithAHandler) {
  TSysMonThread monitor;
  monitor.SetInterval(10ms);
  std::atomic<int> ticks{0};
  monitor.SetOnInterval([&] { ++ticks; });
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(ticks.load(), 0) << "it starts suspended";
  monitor.SetSuspended(false);
  for (int wait = 0; wait < 200 && ticks.load() < 3; ++wait)
    std::this_thread::sleep_for(5ms);
  EXPECT_GE(ticks.load(), 3);
  monitor.SetOnInterval(nullptr);
  const int stopped = ticks.load();
  std::this_thread::sleep_for(50ms);
  EXPECT_LE(ticks.load(), stopped + 1) << "at most the tick under way when it was cleared";
}

TEST(SysMonThreadTest, ThreadTextRegistry) {
  TSysMonThread monitor;
  for (int wait = 0; wait < 200 && monitor.ThreadTexts().size() < 2; ++wait)
    std::this_thread::sleep_for(5ms);
  const auto texts = monitor.ThreadTexts();
  ASSERT_EQ(texts.size(), 2U);
  EXPECT_EQ(texts[0], std::to_string(TSysMonThread::CurrentThreadId()) + "=Main thread");
  EXPECT_TRUE(texts[1].ends_with("=TSysMonThread"));
  monitor.SetThreadText(42, "TTask.NCC");
  monitor.SetThreadText(42, "TNetworkChangeNotifier");
  EXPECT_EQ(monitor.ThreadTexts().back(), "42=TNetworkChangeNotifier") << "one line per id";
  EXPECT_EQ(monitor.ThreadTexts().size(), 3U);
  monitor.RemoveThreadText(42);
  monitor.RemoveThreadText(43);
  EXPECT_EQ(monitor.ThreadTexts().size(), 2U);
}

// Reports a change whenever the test pushes one.
class TScriptedWatcher final : public os::INetworkChangeWatcher {
public:
  void Push(int count) {
    {
      const std::lock_guard lock(FLock);
      FPending += count;
    }
    FWake.notify_all();
  }
  bool WaitForChange(std::chrono::milliseconds timeout) override {
    std::unique_lock lock(FLock);
    if (!FWake.wait_for(lock, timeout, [this] { return FPending > 0; }))
      return false;
    --FPending;
    return true;
  }

private:
  std::mutex FLock;
  std::condition_variable FWake;
  int FPending = 0;
};

TEST(NetworkChangeNotifierTest, ABurstOfChangesIsReportedOnce) {
  TScriptedWatcher watcher;
  std::atomic<int> calls{0};
  {
    TNetworkChangeNotifier notifier(watcher, [&] { ++calls; });
    EXPECT_NE(notifier.ThreadId(), std::this_thread::get_id());
    watcher.Push(5); // link down, two addresses and two routes go at once
    for (int wait = 0; wait < 200 && calls.load() == 0; ++wait)
      std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(calls.load(), 1);
    watcher.Push(1);
    for (int wait = 0; wait < 200 && calls.load() == 1; ++wait)
      std::this_thread::sleep_for(5ms);
    EXPECT_EQ(calls.load(), 2);
  }
  const auto start = std::chrono::steady_clock::now();
  {
    TNetworkChangeNotifier idle(watcher, [] {});
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "ends within one slice";
}

} // namespace
} // namespace ostrel::discovery
