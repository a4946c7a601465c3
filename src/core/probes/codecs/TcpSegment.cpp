#include "core/probes/codecs/TcpSegment.h"

#include "core/net/IPv4Packet.h"

#include <algorithm>

namespace ostrel::probes {

namespace {

constexpr std::uint8_t kProtocolTcp = 6;
constexpr std::size_t kSynLength = 24; // 20-byte header and the 4-byte MSS option
constexpr std::uint16_t kMss = 1460;
constexpr std::uint16_t kWindow = 64240;

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

void PutAddress(std::vector<std::uint8_t>& bytes, std::size_t at, net::TIPv4 address) {
  PutWord(bytes, at, address.Value >> 16);
  PutWord(bytes, at + 2, address.Value & 0xFFFF);
}

std::uint32_t PacketLong(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{net::PacketWord(bytes, at)} << 16) | net::PacketWord(bytes, at + 2);
}

} // namespace

bool TTcpSegment::IsSynAck() const {
  return (Flags & (kTcpSyn | kTcpAck | kTcpRst)) == (kTcpSyn | kTcpAck);
}

bool TTcpSegment::IsReset() const {
  return (Flags & kTcpRst) != 0;
}

std::vector<std::uint8_t> BuildSyn(const TSynProbe& probe) {
  // The pseudo header, then the segment; the checksum covers both.
  std::vector<std::uint8_t> bytes(12 + kSynLength, 0);
  PutAddress(bytes, 0, probe.Source);
  PutAddress(bytes, 4, probe.Target);
  bytes[9] = kProtocolTcp;
  PutWord(bytes, 10, static_cast<std::uint32_t>(kSynLength));
  constexpr std::size_t kTcp = 12;
  PutWord(bytes, kTcp, probe.SourcePort);
  PutWord(bytes, kTcp + 2, probe.TargetPort);
  PutWord(bytes, kTcp + 4, probe.Sequence >> 16);
  PutWord(bytes, kTcp + 6, probe.Sequence & 0xFFFF);
  bytes[kTcp + 12] = static_cast<std::uint8_t>((kSynLength / 4) << 4);
  bytes[kTcp + 13] = kTcpSyn;
  PutWord(bytes, kTcp + 14, kWindow);
  bytes[kTcp + 20] = 2; // MSS option: kind 2, length 4
  bytes[kTcp + 21] = 4;
  PutWord(bytes, kTcp + 22, kMss);
  PutWord(bytes, kTcp + 16, net::InternetChecksum(bytes));
  bytes.erase(bytes.begin(), bytes.begin() + kTcp);
  return bytes;
}

std::optional<TTcpSegment> ParseTcpDatagram(std::span<const std::uint8_t> datagram) {
  const std::size_t header = net::IPv4HeaderLength(datagram);
  if (header == 0 || datagram[9] != kProtocolTcp)
    return std::nullopt;
  // A later fragment carries no TCP header.
  if ((net::PacketWord(datagram, 6) & 0x1FFF) != 0)
    return std::nullopt;
  // A reader may keep only the start of a long datagram: the headers are all it needs.
  const std::size_t total = std::min<std::size_t>(net::PacketWord(datagram, 2), datagram.size());
  if (total < header)
    return std::nullopt;
  const auto tcp = datagram.subspan(header, total - header);
  if (tcp.size() < 20 || std::size_t{static_cast<std::uint8_t>(tcp[12] >> 4)} * 4 < 20 ||
      std::size_t{static_cast<std::uint8_t>(tcp[12] >> 4)} * 4 > tcp.size())
    return std::nullopt;
  TTcpSegment segment;
  segment.From = net::PacketAddress(datagram, 12);
  segment.To = net::PacketAddress(datagram, 16);
  segment.FromPort = net::PacketWord(tcp, 0);
  segment.ToPort = net::PacketWord(tcp, 2);
  segment.Sequence = PacketLong(tcp, 4);
  segment.Acknowledgment = PacketLong(tcp, 8);
  segment.Flags = tcp[13];
  return segment;
}

} // namespace ostrel::probes
