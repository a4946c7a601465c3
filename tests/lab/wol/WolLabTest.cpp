#include "core/Error.h"
#include "core/explorer/WakeOnLan.h"
#include "platform/linux/LinuxBroadcastSender.h"
#include "platform/linux/LinuxNetworkSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Run by tests/lab/wol-test.sh in the lab's scanner namespace: the wake datagram sent to the
// lab's directed broadcast and to 255.255.255.255 reaches the listener on the host wol byte for
// byte. Skips outside the lab.
namespace ostrel::platform::linux_os {
namespace {

// The wake datagram of 00-11-22-33-44-55 as it must appear on the wire: a zero, the address, a
// zero and 0x74, six 0xFF, sixteen copies of the address, then 40 00 90 90 40 00.
const char* const kWakeHex = "00001122334455"
                             "0074"
                             "ffffffffffff"
                             "001122334455001122334455001122334455001122334455"
                             "001122334455001122334455001122334455001122334455"
                             "001122334455001122334455001122334455001122334455"
                             "001122334455001122334455001122334455001122334455"
                             "400090904000";

std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

struct TCaptured {
  std::string Destination;
  std::string Sender;
  std::string Hex;
};

// The listener's lines, waiting up to five seconds for `count` of them.
std::vector<TCaptured> WaitForLines(const std::string& path, std::size_t count) {
  std::vector<TCaptured> lines;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    lines.clear();
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
      std::istringstream words(line);
      TCaptured captured;
      words >> captured.Destination >> captured.Sender >> captured.Hex;
      lines.push_back(captured);
    }
    if (lines.size() >= count)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return lines;
}

class WolLabTest : public ::testing::Test {
protected:
  void SetUp() override {
    const char* log = std::getenv("LAB_WOL_LOG");
    if (log == nullptr)
      GTEST_SKIP() << "runs inside the lab (tests/lab/wol-test.sh)";
    FLog = log;
    std::ofstream(FLog, std::ios::trunc).flush();
  }
  std::string FLog;
};

TEST_F(WolLabTest, ListenerReceivesEveryByteOnBothBroadcasts) {
  const auto payload = FromHex(kWakeHex);
  ASSERT_EQ(payload.size(), 117U);
  TLinuxBroadcastSender sender;
  sender.Send(payload, {"192.0.2.255", "255.255.255.255"}, 9, "eth0");
  const auto lines = WaitForLines(FLog, 2);
  ASSERT_EQ(lines.size(), 2U);
  std::vector<std::string> destinations;
  for (const auto& line : lines) {
    SCOPED_TRACE(line.Destination);
    destinations.push_back(line.Destination);
    EXPECT_EQ(line.Sender, "192.0.2.1");
    const auto received = FromHex(line.Hex);
    ASSERT_EQ(received.size(), payload.size());
    for (std::size_t i = 0; i < payload.size(); ++i)
      EXPECT_EQ(received[i], payload[i]) << "byte " << i;
  }
  EXPECT_EQ(destinations, (std::vector<std::string>{"192.0.2.255", "255.255.255.255"}));
}

TEST_F(WolLabTest, DirectedBroadcastNeedsNoInterface) {
  const auto payload = FromHex(kWakeHex);
  TLinuxBroadcastSender sender;
  sender.Send(payload, {"192.0.2.255"}, 9, "");
  const auto lines = WaitForLines(FLog, 1);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0].Destination, "192.0.2.255");
  EXPECT_EQ(FromHex(lines[0].Hex), payload);
}

TEST_F(WolLabTest, LimitedBroadcastWithoutRouteOrInterfaceFailsAloud) {
  // The scanner namespace has no default route: without an interface the limited broadcast has
  // nowhere to go, and the sender says so instead of reporting success.
  TLinuxBroadcastSender sender;
  EXPECT_THROW(sender.Send(FromHex(kWakeHex), {"255.255.255.255"}, 9, ""), EOstrelError);
}

TEST_F(WolLabTest, WithoutRouteOrInterfaceTheWakeGoesOutOnTheLabInterface) {
  // The same machine: the limited broadcast fails, the lab's directed broadcast reaches wol.
  TLinuxBroadcastSender sender;
  TLinuxNetworkSource network;
  const auto packet = explorer::MagicPacket("00-11-22-33-44-55");
  ASSERT_TRUE(packet);
  const auto sends = explorer::SendWakePacket(sender, network, *packet, {}, "");
  ASSERT_GE(sends.size(), 2U);
  EXPECT_FALSE(sends[0].Error.empty());
  const auto lab = std::ranges::find(sends, std::string("eth0"), &explorer::TWakeSend::Interface);
  ASSERT_NE(lab, sends.end());
  EXPECT_EQ(lab->Error, "");
  EXPECT_EQ(lab->Addresses, std::vector<std::string>{"192.0.2.255"});
  const auto lines = WaitForLines(FLog, 1);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0].Destination, "192.0.2.255");
  EXPECT_EQ(FromHex(lines[0].Hex), *packet);
}

} // namespace
} // namespace ostrel::platform::linux_os
