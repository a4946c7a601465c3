#include "core/explorer/PortScan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace ostrel::explorer {
namespace {

using ::testing::ElementsAre;

// Open ports from a set; records each batch. Cancels the scan (through the counter it is given)
// once `cancelAfterBatches` batches have been answered, as a user pressing Cancel would.
class TFakeConnector final : public os::ITcpConnector {
public:
  std::set<std::uint16_t> Open;
  std::vector<std::vector<std::uint16_t>> Batches;
  std::vector<int> Timeouts;
  os::TCancelCounter* CancelAfter = nullptr;
  std::size_t CancelAfterBatches = 0;

  bool Connect(net::TIPv4, std::uint16_t port, int) override { return Open.contains(port); }
  std::vector<bool> ConnectAll(net::TIPv4, const std::vector<std::uint16_t>& ports, int timeout,
                               const std::atomic<std::int64_t>*) override {
    Batches.push_back(ports);
    Timeouts.push_back(timeout);
    std::vector<bool> result;
    for (auto port : ports)
      result.push_back(Open.contains(port));
    if (CancelAfter != nullptr && Batches.size() == CancelAfterBatches)
      CancelAfter->store(1);
    return result;
  }
  std::vector<os::TPortProbe> Probes;
  std::vector<bool> ProbePorts(net::TIPv4 address, const std::vector<std::uint16_t>& ports,
                               const os::TPortProbe& probe,
                               const std::atomic<std::int64_t>* cancel) override {
    Probes.push_back(probe);
    return ConnectAll(address, ports, probe.TimeoutSeconds, cancel);
  }
};

const net::TIPv4 kAddress = net::StrToIPv4("127.0.0.1");

TEST(PortScanTest, ProbesTheRangeInChunksAndNamesOpenPorts) {
  TFakeConnector connector;
  connector.Open = {22, 80, 40000};
  TPortScanOptions options;
  options.InFlight = 4;
  options.TimeoutSeconds = 2;
  options.PortName = [](std::uint16_t port) { return port == 22 ? std::string("ssh") : ""; };
  std::vector<std::int64_t> done;
  std::vector<std::uint16_t> reported;
  const auto result = PortScan(
      connector, kAddress, 20, 40019, options,
      [&](std::int64_t d, std::int64_t total, const auto& found) {
        EXPECT_EQ(total, 40000);
        done.push_back(d);
        for (const auto& port : found)
          reported.push_back(port.Port);
      },
      nullptr);
  ASSERT_EQ(result.Open.size(), 3U);
  EXPECT_EQ(result.Open[0].Port, 22);
  EXPECT_EQ(result.Open[0].Description, "ssh");
  EXPECT_TRUE(result.Open[0].Tcp);
  EXPECT_FALSE(result.Open[0].Udp);
  EXPECT_EQ(result.Open[2].Port, 40000);
  EXPECT_EQ(result.Done, 40000);
  EXPECT_FALSE(result.Cancelled);
  EXPECT_THAT(reported, ElementsAre(22, 80, 40000));
  // Whole chunks go to the connector, so that a sweep keeps its pipeline full.
  ASSERT_EQ(connector.Batches.size(), 3U);
  EXPECT_EQ(connector.Batches[0].size(), kPortScanChunk);
  EXPECT_EQ(connector.Batches[2].size(), 40000 - 2 * kPortScanChunk);
  EXPECT_EQ(connector.Batches.back().back(), 40019);
  EXPECT_THAT(done, ElementsAre(16384, 32768, 40000));
  // The time-out is the ceiling of the learned waits; InFlight bounds connects.
  ASSERT_EQ(connector.Probes.size(), 3U);
  EXPECT_EQ(connector.Probes[0].TimeoutSeconds, 2);
  EXPECT_EQ(connector.Probes[0].RoundTripMs, -1);
  EXPECT_EQ(connector.Probes[0].MaxInFlight, 4U);
}

TEST(PortScanTest, AListOfPortsInItsOrder) {
  TFakeConnector connector;
  connector.Open = {443, 22};
  const auto result =
      PortScan(connector, kAddress, std::vector<std::uint16_t>{443, 80, 22, 443}, {}, {}, nullptr);
  ASSERT_EQ(result.Open.size(), 3U);
  EXPECT_EQ(result.Open[0].Port, 443);
  EXPECT_EQ(result.Open[1].Port, 22);
  EXPECT_EQ(result.Open[2].Port, 443);
  EXPECT_EQ(result.Done, 4);
}

TEST(PortScanTest, RangeEdges) {
  struct TCase {
    std::int64_t Start, End;
    std::vector<std::uint16_t> Probed;
    std::int64_t Done;
  };
  const TCase cases[] = {
      {80, 80, {80}, 1},                // a single port
      {10, 9, {}, 0},                   // end below start: nothing
      {0, 2, {1, 2}, 3},                // port 0 is not probed
      {65534, 65537, {65534, 65535}, 4} // nor anything above 65535
  };
  for (const TCase& c : cases) {
    TFakeConnector connector;
    TPortScanOptions options;
    options.InFlight = 100;
    const auto result = PortScan(connector, kAddress, c.Start, c.End, options, {}, nullptr);
    std::vector<std::uint16_t> probed;
    for (const auto& batch : connector.Batches)
      probed.insert(probed.end(), batch.begin(), batch.end());
    EXPECT_EQ(probed, c.Probed) << c.Start << "-" << c.End;
    EXPECT_EQ(result.Done, c.Done) << c.Start << "-" << c.End;
  }
}

TEST(PortScanTest, CancelStopsFurtherChunksAndKeepsWhatWasFound) {
  TFakeConnector connector;
  connector.Open = {3, 20000, 50000};
  os::TCancelCounter cancel{0};
  connector.CancelAfter = &cancel;
  connector.CancelAfterBatches = 1;
  TPortScanOptions options;
  const auto result = PortScan(connector, kAddress, 1, 65535, options, {}, &cancel);
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(connector.Batches.size(), 1U);
  EXPECT_EQ(result.Done, static_cast<std::int64_t>(kPortScanChunk));
  ASSERT_EQ(result.Open.size(), 1U);
  EXPECT_EQ(result.Open[0].Port, 3);

  // Cancelled before it starts: nothing is probed.
  TFakeConnector idle;
  const auto none = PortScan(idle, kAddress, 1, 10, options, {}, &cancel);
  EXPECT_TRUE(none.Cancelled);
  EXPECT_TRUE(idle.Batches.empty());
}

} // namespace
} // namespace ostrel::explorer
