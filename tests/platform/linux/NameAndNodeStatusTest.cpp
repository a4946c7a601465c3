#include "platform/linux/LinuxResolver.h"
#include "platform/linux/UdpNodeStatusTransport.h"

#include "core/probes/NameResolution.h"
#include "core/probes/NetBIOS.h"

#include <gtest/gtest.h>

#include <chrono>

namespace ostrel::platform::linux_os {
namespace {

// Only names of the hosts file: nothing may leave the machine.
TEST(NameAndNodeStatusTest, ResolverAnswersFromTheHostsFile) {
  TLinuxResolver resolver;
  const std::string addresses = probes::GetIPv4AddressesByName("localhost", resolver);
  EXPECT_NE(addresses.find("127.0.0.1"), std::string::npos) << addresses;
  EXPECT_EQ(probes::GetHostNameByAddress("127.0.0.1", resolver), "localhost");
  probes::TIPData data;
  probes::GetHostAddresses("localhost", data, os::TAddressFamily::IPv4, resolver);
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data[0].IP4, "127.0.0.1");
  EXPECT_EQ(data[0].Name, "localhost");
}

TEST(NameAndNodeStatusTest, NodeStatusToAClosedPortEndsAtOnce) {
  TUdpNodeStatusTransport transport;
  TLinuxResolver resolver;
  const auto start = std::chrono::steady_clock::now();
  // Nobody listens on 127.0.0.1:137 here, so the kernel answers "port unreachable".
  const auto info = probes::GetNetBIOSInfo("127.0.0.1", transport, resolver);
  EXPECT_EQ(info.MAC, "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

} // namespace
} // namespace ostrel::platform::linux_os
