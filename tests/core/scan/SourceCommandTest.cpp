#include "core/scan/ScanEngine.h"

#include "FakeHostProbes.h"
#include "RecordingObserver.h"
#include "core/scan/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace ostrel::scan {
namespace {

std::string Finished(std::int64_t) {
  return "Source scan finished";
}

class SourceCommandTest : public ::testing::Test {
protected:
  SourceCommandTest() : Engine(List, Probes, MainThread, Observer) { Prefs.Extra = false; }

  devices::TDeviceList List;
  test::TFakeHostProbes Probes;
  TMainThreadQueue MainThread;
  test::TRecordingObserver Observer;
  model::TPrefs Prefs;
  TScanEngine Engine;
};

TEST_F(SourceCommandTest, GathersOffTheMainThreadThenScansWhatWasGathered) {
  const auto mainThread = std::this_thread::get_id();
  std::thread::id gatherThread;
  const std::size_t count = Engine.RunSourceCommand(
      "Gathering...", Finished,
      [&](const std::atomic<std::int64_t>&, const auto& progress) {
        gatherThread = std::this_thread::get_id();
        EXPECT_TRUE(Engine.Scanning());
        progress(1, 2); // reaches the observer through the main thread while it waits
        return std::vector<std::string>{"10.0.0.1", "10.0.0.2"};
      },
      Prefs);
  EXPECT_NE(gatherThread, mainThread);
  EXPECT_EQ(count, 2U);
  EXPECT_EQ(Observer.Rows.size(), 2U); // the range scan ran over exactly those
  EXPECT_EQ(Observer.StatusTexts.front(), "Gathering...");
  EXPECT_EQ(Observer.StatusTexts.back(), "Source scan finished");
  EXPECT_FALSE(Engine.Scanning());
}

TEST_F(SourceCommandTest, CancelWhileGatheringScansNothing) {
  const std::size_t count = Engine.RunSourceCommand(
      "Gathering...", Finished,
      [&](const std::atomic<std::int64_t>& cancel, const auto&) {
        MainThread.RunAndWait([&] { Engine.Cancel(); });
        EXPECT_NE(cancel.load(), 0); // the gatherer sees the press
        return std::vector<std::string>{"10.0.0.1"};
      },
      Prefs);
  EXPECT_EQ(count, 0U);
  EXPECT_TRUE(Observer.Rows.empty());
  EXPECT_EQ(Observer.StatusTexts.back(), "Source scan finished");
}

TEST_F(SourceCommandTest, AGatherErrorShowsTheFinishTextAndPropagates) {
  EXPECT_THROW(Engine.RunSourceCommand(
                   "Gathering...", Finished,
                   [](const std::atomic<std::int64_t>&, const auto&) -> std::vector<std::string> {
                     throw EOstrelError("no network");
                   },
                   Prefs),
               EOstrelError);
  EXPECT_TRUE(Observer.Rows.empty());
  EXPECT_EQ(Observer.StatusTexts.back(), "Source scan finished");
  EXPECT_FALSE(Engine.Scanning());
}

} // namespace
} // namespace ostrel::scan
