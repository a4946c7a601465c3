#include "gui/main/Application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Ends the whole run when one test takes longer than its limit, so that a modal dialog that
// nobody closes fails the test instead of hanging CI.
class TTestWatchdog : public testing::EmptyTestEventListener {
public:
  explicit TTestWatchdog(std::chrono::seconds limit) : FLimit(limit) {
    FThread = std::thread([this] { Watch(); });
  }
  ~TTestWatchdog() override {
    {
      std::lock_guard lock(FLock);
      FStop = true;
    }
    FWake.notify_all();
    FThread.join();
  }
  TTestWatchdog(const TTestWatchdog&) = delete;
  TTestWatchdog& operator=(const TTestWatchdog&) = delete;

  void OnTestStart(const testing::TestInfo& info) override {
    std::lock_guard lock(FLock);
    FName = std::string(info.test_suite_name()) + "." + info.name();
    FDeadline = std::chrono::steady_clock::now() + FLimit;
    FRunning = true;
  }
  void OnTestEnd(const testing::TestInfo& /*info*/) override {
    std::lock_guard lock(FLock);
    FRunning = false;
  }

private:
  void Watch() {
    std::unique_lock lock(FLock);
    while (!FStop) {
      FWake.wait_for(lock, std::chrono::milliseconds(200));
      if (FRunning && std::chrono::steady_clock::now() > FDeadline) {
        std::fprintf(stderr, "\n%s did not finish within %lld s (a modal window left open?)\n",
                     FName.c_str(), static_cast<long long>(FLimit.count()));
        std::fflush(stderr);
        std::_Exit(3);
      }
    }
  }

  std::chrono::seconds FLimit;
  std::mutex FLock; // guards everything below
  std::condition_variable FWake;
  std::string FName;
  std::chrono::steady_clock::time_point FDeadline;
  bool FRunning = false;
  bool FStop = false;
  std::thread FThread;
};

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  ostrel::gui::TApplication application(argc, argv);
  ostrel::gui::InitGuiResources();
  testing::InitGoogleTest(&argc, argv);
  auto* watchdog = new TTestWatchdog(std::chrono::seconds(30));
  testing::UnitTest::GetInstance()->listeners().Append(watchdog); // gtest owns it
  return RUN_ALL_TESTS();
}
