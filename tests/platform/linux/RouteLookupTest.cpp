#include "platform/linux/RouteLookup.h"

#include "platform/linux/LinuxArpRequester.h"

#include <gtest/gtest.h>

#include <linux/rtnetlink.h>
#include <net/if.h>

#include <chrono>

namespace ostrel::platform::linux_os {
namespace {

TEST(RouteLookupTest, LoopbackRouteIsLocalOnLo) {
  const auto route = LookupRoute(net::TIPv4::FromOctets(127, 0, 0, 1));
  ASSERT_TRUE(route.has_value());
  EXPECT_EQ(route->Type, RTN_LOCAL);
  EXPECT_EQ(route->OutputInterface, ::if_nametoindex("lo"));
  EXPECT_FALSE(route->Gateway.has_value());
}

TEST(RouteLookupTest, MalformedRepliesAreRejected) {
  const auto request = BuildRouteRequest(net::TIPv4::FromOctets(10, 1, 2, 3), 5);
  EXPECT_FALSE(ParseRouteReply(request, 5).has_value()) << "a request is not a route";
  auto lengthTooLarge = request;
  lengthTooLarge[0] = 0xFF;
  EXPECT_FALSE(ParseRouteReply(lengthTooLarge, 5).has_value());
  EXPECT_FALSE(ParseRouteReply({}, 5).has_value());
}

TEST(RouteLookupTest, ArpForLoopbackSendsNothingAndReturnsAtOnce) {
  TLinuxArpRequester requester;
  const auto start = std::chrono::steady_clock::now();
  const auto answer = requester.Request(net::TIPv4::FromOctets(127, 0, 0, 1));
  EXPECT_EQ(answer.Status, os::TArpStatus::NoAnswer);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST(RouteLookupTest, ArpPacketCodec) {
  const std::array<std::uint8_t, 6> ours = {0x02, 0, 0, 0, 0, 1};
  const auto us = net::TIPv4::FromOctets(10, 0, 0, 1);
  const auto host = net::TIPv4::FromOctets(10, 0, 0, 9);
  const auto request = BuildArpRequest(ours, us, host);
  ASSERT_EQ(request.size(), 28U);
  EXPECT_EQ(request[7], 1);
  EXPECT_EQ(request[27], 9);
  EXPECT_FALSE(ParseArpReply(request, host).has_value()) << "our own request is no reply";

  auto reply = request;
  reply[7] = 2;
  const std::array<std::uint8_t, 6> theirs = {0x00, 0x50, 0x56, 0x0A, 0x0B, 0x0C};
  std::copy(theirs.begin(), theirs.end(), reply.begin() + 8);
  reply[14] = 10;
  reply[15] = 0;
  reply[16] = 0;
  reply[17] = 9;
  const auto mac = ParseArpReply(reply, host);
  ASSERT_TRUE(mac.has_value());
  EXPECT_EQ(*mac, std::vector<std::uint8_t>(theirs.begin(), theirs.end()));
  EXPECT_FALSE(ParseArpReply(reply, us).has_value()) << "a reply from another host";
  EXPECT_FALSE(ParseArpReply(std::span<const std::uint8_t>(reply.data(), 20), host).has_value());
}

// Found by fuzzing: a message whose aligned length steps past the end of the reply made
// the parser read beyond it (the remaining length wrapped around).
TEST(RouteLookupTest, AMessageAlignedPastTheEndIsNotReadBeyondIt) {
  const std::vector<std::uint8_t> reply = {0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x24, 0x03,
                                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3c, 0x00};
  EXPECT_FALSE(ParseRouteReply(reply, 3).has_value());
  EXPECT_FALSE(ParseRouteReply(reply, 1).has_value());
}

} // namespace
} // namespace ostrel::platform::linux_os
