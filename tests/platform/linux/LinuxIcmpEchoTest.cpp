#include "platform/linux/LinuxIcmpEcho.h"

#include "core/probes/Ping.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace ostrel::platform::linux_os {
namespace {

TEST(LinuxIcmpEchoTest, RawSocketPingsLoopbackFromManyThreads) {
  TLinuxIcmpEcho icmp(true);
  if (icmp.Mode() != TIcmpMode::RawSocket)
    GTEST_SKIP() << "raw ICMP sockets need CAP_NET_RAW";
  // Several threads share the one raw socket; each must get its own reply.
  std::vector<std::future<std::int32_t>> results;
  for (int i = 1; i <= 8; ++i) {
    const auto address = net::TIPv4::FromOctets(127, 0, 0, static_cast<std::uint8_t>(i));
    results.push_back(std::async(std::launch::async, [&icmp, address] {
      return probes::PingHost(address, 64, 3, 1000, icmp);
    }));
  }
  for (auto& result : results)
    EXPECT_GE(result.get(), 0);
}

TEST(LinuxIcmpEchoTest, ReportsItsModeAndPingsLoopbackWhenAvailable) {
  TLinuxIcmpEcho icmp;
  if (!icmp.IsAvailable())
    GTEST_SKIP() << "ICMP is not permitted here: " << probes::kIcmpUnavailableMessage;
  const auto reply = icmp.Echo(net::TIPv4::FromOctets(127, 0, 0, 1), 128, 1000);
  EXPECT_TRUE(reply.Replied);
  EXPECT_EQ(reply.Status, 0U);
  EXPECT_LT(reply.RoundTripMs, 1000U);
}

} // namespace
} // namespace ostrel::platform::linux_os
