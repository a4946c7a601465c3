#include "platform/linux/IcmpPacket.h"

#include <gtest/gtest.h>

#include <random>

namespace ostrel::platform::linux_os {
namespace {

using TByteVector = std::vector<std::uint8_t>;

TByteVector IPv4Header(std::uint8_t protocol, net::TIPv4 source, net::TIPv4 target) {
  return {0x45,       0,          0,          0,          0,          0,          0,
          0,          64,         protocol,   0,          0,          source.A(), source.B(),
          source.C(), source.D(), target.A(), target.B(), target.C(), target.D()};
}

const net::TIPv4 kUs = net::TIPv4::FromOctets(10, 0, 0, 1);
const net::TIPv4 kHost = net::TIPv4::FromOctets(10, 0, 0, 9);
const net::TIPv4 kRouter = net::TIPv4::FromOctets(10, 0, 0, 254);

TEST(IcmpPacketTest, EchoRequestCarriesPayloadAndValidChecksum) {
  const auto request = BuildEchoRequest(0x1234, 0x0102, "1234567890ABCDEFGHIJKLMNOPQRSTUV");
  ASSERT_EQ(request.size(), 40U);
  EXPECT_EQ(request[0], 8);
  EXPECT_EQ(request[4], 0x12);
  EXPECT_EQ(request[7], 0x02);
  EXPECT_EQ(InternetChecksum(request), 0) << "a packet with its checksum sums to zero";
  EXPECT_EQ(std::string(request.begin() + 8, request.end()), "1234567890ABCDEFGHIJKLMNOPQRSTUV");
}

TEST(IcmpPacketTest, RawEchoReplyAndErrorReports) {
  TByteVector reply = IPv4Header(1, kHost, kUs);
  const auto echo = BuildEchoRequest(0x1234, 7, "x");
  TByteVector replyIcmp = echo;
  replyIcmp[0] = 0;
  reply.insert(reply.end(), replyIcmp.begin(), replyIcmp.end());
  const auto parsed = ParseRawIcmp(reply);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_TRUE(parsed->IsEchoReply);
  EXPECT_EQ(parsed->Identifier, 0x1234);
  EXPECT_EQ(parsed->Sequence, 7);
  EXPECT_EQ(parsed->Peer, kHost);

  // A router's "host unreachable" quotes our request to kHost.
  TByteVector report = IPv4Header(1, kRouter, kUs);
  report.insert(report.end(), {3, 1, 0, 0, 0, 0, 0, 0});
  const TByteVector quoted = IPv4Header(1, kUs, kHost);
  report.insert(report.end(), quoted.begin(), quoted.end());
  report.insert(report.end(), echo.begin(), echo.begin() + 8);
  const auto error = ParseRawIcmp(report);
  ASSERT_TRUE(error.has_value());
  EXPECT_FALSE(error->IsEchoReply);
  EXPECT_EQ(error->Type, 3);
  EXPECT_EQ(error->Sequence, 7);
  EXPECT_EQ(error->Peer, kHost) << "an error report names the host we asked";
}

TEST(IcmpPacketTest, IgnoresWhatIsNotForUs) {
  TByteVector request = IPv4Header(1, kUs, kHost);
  const auto echo = BuildEchoRequest(1, 1, "");
  request.insert(request.end(), echo.begin(), echo.end());
  TByteVector shortReply = IPv4Header(1, kHost, kUs);
  shortReply.insert(shortReply.end(), {0, 0, 0});
  TByteVector notIPv4 = request;
  notIPv4[0] = 0x65;
  TByteVector reportOfUdp = IPv4Header(1, kRouter, kUs);
  reportOfUdp.insert(reportOfUdp.end(), {3, 3, 0, 0, 0, 0, 0, 0});
  const TByteVector udpHeader = IPv4Header(17, kUs, kHost);
  reportOfUdp.insert(reportOfUdp.end(), udpHeader.begin(), udpHeader.end());
  reportOfUdp.insert(reportOfUdp.end(), 8, 0);
  for (const auto& [name, datagram] :
       std::vector<std::pair<const char*, TByteVector>>{{"echo request", request},
                                                        {"cut short", shortReply},
                                                        {"not IPv4", notIPv4},
                                                        {"report about UDP", reportOfUdp},
                                                        {"empty", {}}}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ParseRawIcmp(datagram).has_value());
  }
}

// Datagrams come from anyone on the network: random ones must be read without going out of bounds.
TEST(IcmpPacketTest, RandomDatagramsAreReadSafely) {
  std::mt19937 random(792);
  TByteVector base = IPv4Header(1, kRouter, kUs);
  base.insert(base.end(), {3, 1, 0, 0, 0, 0, 0, 0});
  const TByteVector quoted = IPv4Header(1, kUs, kHost);
  base.insert(base.end(), quoted.begin(), quoted.end());
  const auto echo = BuildEchoRequest(1, 2, "");
  base.insert(base.end(), echo.begin(), echo.end());
  for (int round = 0; round < 3000; ++round) {
    TByteVector datagram = base;
    datagram.resize(random() % (base.size() + 1));
    for (std::size_t i = 0, flips = random() % 4; i < flips && !datagram.empty(); ++i)
      datagram[random() % datagram.size()] = static_cast<std::uint8_t>(random());
    (void)ParseRawIcmp(datagram);
    (void)ParsePingSocketReply(datagram, kHost);
  }
}

} // namespace
} // namespace ostrel::platform::linux_os
