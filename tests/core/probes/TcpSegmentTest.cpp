#include "core/probes/codecs/TcpSegment.h"

#include "core/net/IPv4Packet.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel::probes {
namespace {

const net::TIPv4 kHere = net::TIPv4::FromOctets(10, 0, 0, 1);
const net::TIPv4 kThere = net::TIPv4::FromOctets(10, 0, 0, 7);

// An IPv4 header (20 bytes, protocol TCP) in front of a TCP header from kThere:port to kHere.
std::vector<std::uint8_t> Datagram(std::uint16_t fromPort, std::uint16_t toPort, std::uint32_t ack,
                                   std::uint8_t flags) {
  std::vector<std::uint8_t> bytes = {0x45, 0, 0,  40, 0, 1, 0x40, 0, 64, 6,
                                     0,    0, 10, 0,  0, 7, 10,   0, 0,  1};
  const std::vector<std::uint8_t> tcp = {static_cast<std::uint8_t>(fromPort >> 8),
                                         static_cast<std::uint8_t>(fromPort),
                                         static_cast<std::uint8_t>(toPort >> 8),
                                         static_cast<std::uint8_t>(toPort),
                                         0,
                                         0,
                                         0,
                                         9, // sequence
                                         static_cast<std::uint8_t>(ack >> 24),
                                         static_cast<std::uint8_t>(ack >> 16),
                                         static_cast<std::uint8_t>(ack >> 8),
                                         static_cast<std::uint8_t>(ack),
                                         0x50,
                                         flags,
                                         0xFF,
                                         0xFF,
                                         0,
                                         0,
                                         0,
                                         0};
  bytes.insert(bytes.end(), tcp.begin(), tcp.end());
  return bytes;
}

TEST(TcpSegmentTest, SynCarriesPortsSequenceAndAValidChecksum) {
  const auto syn = BuildSyn({kHere, kThere, 40000, 443, 0x01020304});
  ASSERT_EQ(syn.size(), 24U);
  EXPECT_EQ(net::PacketWord(syn, 0), 40000);
  EXPECT_EQ(net::PacketWord(syn, 2), 443);
  EXPECT_EQ(net::PacketWord(syn, 4), 0x0102);
  EXPECT_EQ(net::PacketWord(syn, 6), 0x0304);
  EXPECT_EQ(syn[12], 0x60); // six words of header
  EXPECT_EQ(syn[13], kTcpSyn);
  EXPECT_EQ(net::PacketWord(syn, 22), 1460); // MSS
  // With the pseudo header in front, a segment with its checksum sums to zero.
  std::vector<std::uint8_t> summed = {10, 0, 0, 1, 10, 0, 0, 7, 0, 6, 0, 24};
  summed.insert(summed.end(), syn.begin(), syn.end());
  EXPECT_EQ(net::InternetChecksum(summed), 0);
  // Another source address gives another checksum: the pseudo header is covered.
  EXPECT_NE(BuildSyn({kThere, kThere, 40000, 443, 0x01020304}), syn);
}

TEST(TcpSegmentTest, ReadsAnswersAndRejectsWhatIsNoSegment) {
  const auto synAck = ParseTcpDatagram(Datagram(443, 40000, 77, kTcpSyn | kTcpAck));
  ASSERT_TRUE(synAck);
  EXPECT_EQ(synAck->From, kThere);
  EXPECT_EQ(synAck->To, kHere);
  EXPECT_EQ(synAck->FromPort, 443);
  EXPECT_EQ(synAck->ToPort, 40000);
  EXPECT_EQ(synAck->Acknowledgment, 77U);
  EXPECT_EQ(synAck->Sequence, 9U);
  EXPECT_TRUE(synAck->IsSynAck());
  EXPECT_FALSE(synAck->IsReset());

  struct TCase {
    const char* Name;
    std::uint8_t Flags;
    bool SynAck;
    bool Reset;
  };
  for (const TCase& flags :
       std::vector<TCase>{{"RST+ACK", kTcpRst | kTcpAck, false, true},
                          {"SYN alone", kTcpSyn, false, false},
                          {"SYN+ACK+RST", kTcpSyn | kTcpAck | kTcpRst, false, true}}) {
    SCOPED_TRACE(flags.Name);
    const auto segment = ParseTcpDatagram(Datagram(443, 40000, 77, flags.Flags));
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->IsSynAck(), flags.SynAck);
    EXPECT_EQ(segment->IsReset(), flags.Reset);
  }

  const auto good = Datagram(443, 40000, 77, kTcpRst);
  auto udp = good;
  udp[9] = 17;
  auto fragment = good;
  fragment[7] = 8; // offset 64 bytes
  auto shortHeader = good;
  shortHeader[32] = 0x40; // data offset of 16 bytes
  auto longHeader = good;
  longHeader[32] = 0xF0; // 60 bytes claimed, 20 there
  auto ipv6 = good;
  ipv6[0] = 0x65;
  const std::vector<std::uint8_t> cut(good.begin(), good.begin() + 30);
  for (const auto& bad : {udp, fragment, shortHeader, longHeader, ipv6, cut})
    EXPECT_FALSE(ParseTcpDatagram(bad));
  // A datagram whose tail was not read still gives its headers.
  auto longer = good;
  longer[2] = 0x05; // claims 1,320 bytes
  EXPECT_TRUE(ParseTcpDatagram(longer));
}

} // namespace
} // namespace ostrel::probes
