#include "core/probes/ProbeFakes.h"
#include "gui/explorer/LocalMachine.h"
#include "gui/explorer/PingChart.h"
#include "gui/explorer/PingThread.h"

#include <QHostInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace ostrel::gui {
namespace {

TEST(PingChartTest, NewestRoundTripEntersAtTheRightAndNamesTheTitle) {
  TPingChart chart;
  EXPECT_EQ(chart.Title(), "Ping status");
  chart.AddPing(12);
  EXPECT_EQ(chart.Title(), "Ping Status - 12 ms");
  EXPECT_EQ(chart.Value(TPingChart::kPoints - 1), 12.0);
  EXPECT_EQ(chart.Value(TPingChart::kPoints - 2), 0.0);
  chart.AddPing(30);
  EXPECT_EQ(chart.Value(TPingChart::kPoints - 2), 12.0);
  EXPECT_EQ(chart.Value(TPingChart::kPoints - 1), 30.0);
  chart.AddPing(-1);
  EXPECT_EQ(chart.Title(), "Ping Status - No response");
  EXPECT_EQ(chart.Value(TPingChart::kPoints - 3), 12.0);
  EXPECT_EQ(chart.Value(TPingChart::kPoints - 1), 0.0);
  chart.Reset();
  EXPECT_EQ(chart.Title(), "Ping status");
  EXPECT_EQ(chart.Value(TPingChart::kPoints - 3), 0.0);
}

// Collects what the thread reports.
struct TReports {
  std::mutex Lock;
  std::vector<std::pair<std::uint64_t, std::int32_t>> Items;
  std::size_t Count() {
    const std::scoped_lock lock(Lock);
    return Items.size();
  }
};

TEST(PingThreadTest, PingsOnlyWhileAnAddressIsSetAndStopsForGood) {
  ostrel::test::TFakeIcmp icmp;
  for (int i = 0; i < 50; ++i)
    icmp.Replies.push_back({true, 0, 7});
  TReports reports;
  auto thread = std::make_unique<TPingThread>(icmp, [&](std::uint64_t generation, std::int32_t ms) {
    const std::scoped_lock lock(reports.Lock);
    reports.Items.emplace_back(generation, ms);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(reports.Count(), 0U); // suspended at first

  const std::uint64_t generation = thread->SetIPv4(net::TIPv4::FromOctets(127, 0, 0, 1));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (reports.Count() == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(reports.Count(), 1U);
  EXPECT_EQ(reports.Items[0], std::make_pair(generation, 7));
  EXPECT_EQ(icmp.LastTtl, 128);
  EXPECT_EQ(icmp.LastTimeout, 1000U);

  // About one echo a second: the stop does not wait out the pause.
  const auto stopping = std::chrono::steady_clock::now();
  thread->Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::milliseconds(500));
  const std::size_t after = reports.Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(reports.Count(), after);
  thread.reset();
}

TEST(PingThreadTest, EchoThatFailsAtOnceDoesNotSpin) {
  ostrel::test::TFakeIcmp icmp;
  icmp.Available = false; // every echo fails at once
  TReports reports;
  TPingThread thread(icmp, [&](std::uint64_t generation, std::int32_t ms) {
    const std::scoped_lock lock(reports.Lock);
    reports.Items.emplace_back(generation, ms);
  });
  thread.SetIPv4(net::TIPv4::FromOctets(127, 0, 0, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  thread.Stop();
  EXPECT_GE(reports.Count(), 1U);
  EXPECT_LE(reports.Count(), 2U);
  EXPECT_EQ(reports.Items.front().second, -1);
}

TEST(LocalMachineTest, ThisMachineIsKnownByNameAndOwnAddressesOnly) {
  const std::string name = QHostInfo::localHostName().toStdString();
  struct TCase {
    std::string Host;
    bool Local;
  };
  const TCase cases[] = {{name, true},         {LocalComputerName(), true}, {"127.0.0.1", true},
                         {"192.0.2.1", false}, {"127.0.0.10", false},       {"", false},
                         {name + "x", false}};
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Host);
    EXPECT_EQ(IsLocalHost(item.Host), item.Local);
  }
}

} // namespace
} // namespace ostrel::gui
