// No time-out can turn into a negative (endless) poll, the waits of
// the ICMP and TCP probes end soon after Cancel, and the ping-socket path takes an answer only
// from the host it asked, as the raw path does.
#include "platform/linux/Deadline.h"
#include "platform/linux/IcmpPacket.h"
#include "platform/linux/LinuxIcmpEcho.h"
#include "platform/linux/LinuxTcpConnector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

namespace ostrel::platform::linux_os {
namespace {

using namespace std::chrono_literals;

// An address on no network we can reach quickly: a silent host or a route that answers late.
const net::TIPv4 kSilent = net::TIPv4::FromOctets(192, 0, 2, 77);

TEST(WaitsTest, ALongTimeOutNeverBecomesANegativePollTime) {
  const TDeadline deadline{std::chrono::milliseconds(4'000'000'000LL)};
  EXPECT_EQ(deadline.RemainingMs(), std::numeric_limits<int>::max());
  EXPECT_EQ(deadline.RemainingMs(100ms), 100);
  const TDeadline passed{0ms};
  EXPECT_EQ(passed.RemainingMs(100ms), 0);
}

// Runs `wait` with a cancel counter that is set after 200 ms; returns how long the wait took.
template <typename TWait> std::chrono::milliseconds TimeWithCancel(TWait wait) {
  std::atomic<std::int64_t> cancel{0};
  std::thread presser([&] {
    std::this_thread::sleep_for(200ms);
    cancel = 1;
  });
  const auto start = std::chrono::steady_clock::now();
  wait(&cancel);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  presser.join();
  return took;
}

TEST(WaitsTest, AnEchoWaitEndsSoonAfterCancel) {
  TLinuxIcmpEcho icmp;
  if (!icmp.IsAvailable())
    GTEST_SKIP() << "ICMP is not permitted here";
  const auto took = TimeWithCancel(
      [&](const os::TCancelCounter* cancel) { (void)icmp.Echo(kSilent, 64, 10000, cancel); });
  EXPECT_LT(took, 1500ms);
}

TEST(WaitsTest, AConnectWaitEndsSoonAfterCancel) {
  TLinuxTcpConnector connector;
  const auto took = TimeWithCancel([&](const os::TCancelCounter* cancel) {
    (void)connector.ConnectAll(kSilent, {9, 10}, 10, cancel);
  });
  EXPECT_LT(took, 1500ms);
}

TEST(WaitsTest, AnAnswerFromAnotherHostIsNotTaken) {
  const net::TIPv4 asked = net::TIPv4::FromOctets(10, 0, 0, 5);
  const net::TIPv4 other = net::TIPv4::FromOctets(10, 0, 0, 6);
  // An echo reply (type 0) with identifier 7 and sequence 42, as a ping socket hands it over.
  auto reply = BuildEchoRequest(7, 42, "payload");
  reply[0] = 0;
  reply[2] = 0;
  reply[3] = 0;
  const auto sum = InternetChecksum(reply);
  reply[2] = static_cast<std::uint8_t>(sum >> 8);
  reply[3] = static_cast<std::uint8_t>(sum & 0xFF);
  EXPECT_TRUE(AnswersRequest(ParsePingSocketReply(reply, asked), asked, 42));
  EXPECT_FALSE(AnswersRequest(ParsePingSocketReply(reply, other), asked, 42));
  EXPECT_FALSE(AnswersRequest(ParsePingSocketReply(reply, asked), asked, 43));
  EXPECT_FALSE(AnswersRequest(std::nullopt, asked, 42));
}

} // namespace
} // namespace ostrel::platform::linux_os
