#include "platform/linux/IcmpPacket.h"

#include "core/net/IPv4Packet.h"

namespace ostrel::platform::linux_os {

namespace {

constexpr std::uint8_t kEchoReply = 0;
constexpr std::uint8_t kDestinationUnreachable = 3;
constexpr std::uint8_t kEchoRequest = 8;
constexpr std::uint8_t kTimeExceeded = 11;
constexpr std::uint8_t kParameterProblem = 12;

} // namespace

std::vector<std::uint8_t> BuildEchoRequest(std::uint16_t identifier, std::uint16_t sequence,
                                           std::string_view payload) {
  std::vector<std::uint8_t> packet = {kEchoRequest,
                                      0,
                                      0,
                                      0,
                                      static_cast<std::uint8_t>(identifier >> 8),
                                      static_cast<std::uint8_t>(identifier & 0xFF),
                                      static_cast<std::uint8_t>(sequence >> 8),
                                      static_cast<std::uint8_t>(sequence & 0xFF)};
  packet.insert(packet.end(), payload.begin(), payload.end());
  const std::uint16_t checksum = InternetChecksum(packet);
  packet[2] = static_cast<std::uint8_t>(checksum >> 8);
  packet[3] = static_cast<std::uint8_t>(checksum & 0xFF);
  return packet;
}

std::optional<TIcmpAnswer> ParseRawIcmp(std::span<const std::uint8_t> datagram) {
  const std::size_t headerLength = net::IPv4HeaderLength(datagram);
  if (headerLength == 0)
    return std::nullopt;
  const auto icmp = datagram.subspan(headerLength);
  if (icmp.size() < 8)
    return std::nullopt;
  TIcmpAnswer answer;
  answer.Type = icmp[0];
  answer.Code = icmp[1];
  if (answer.Type == kEchoReply) {
    answer.IsEchoReply = true;
    answer.Identifier = net::PacketWord(icmp, 4);
    answer.Sequence = net::PacketWord(icmp, 6);
    answer.Peer = net::PacketAddress(datagram, 12);
    return answer;
  }
  if (answer.Type != kDestinationUnreachable && answer.Type != kTimeExceeded &&
      answer.Type != kParameterProblem)
    return std::nullopt;
  // An error report quotes the IPv4 header and the first 8 bytes of our request.
  const auto quoted = icmp.subspan(8);
  const std::size_t quotedHeader = net::IPv4HeaderLength(quoted);
  if (quotedHeader == 0 || quoted.size() < quotedHeader + 8 || quoted[9] != 1)
    return std::nullopt;
  const auto request = quoted.subspan(quotedHeader);
  if (request[0] != kEchoRequest)
    return std::nullopt;
  answer.Identifier = net::PacketWord(request, 4);
  answer.Sequence = net::PacketWord(request, 6);
  answer.Peer = net::PacketAddress(quoted, 16);
  return answer;
}

std::optional<TIcmpAnswer> ParsePingSocketReply(std::span<const std::uint8_t> datagram,
                                                net::TIPv4 peer) {
  if (datagram.size() < 8 || datagram[0] != kEchoReply)
    return std::nullopt;
  TIcmpAnswer answer;
  answer.IsEchoReply = true;
  answer.Identifier = net::PacketWord(datagram, 4);
  answer.Sequence = net::PacketWord(datagram, 6);
  answer.Peer = peer;
  return answer;
}

bool AnswersRequest(const std::optional<TIcmpAnswer>& answer, net::TIPv4 target,
                    std::uint16_t sequence) {
  return answer.has_value() && answer->Peer == target && answer->Sequence == sequence;
}

} // namespace ostrel::platform::linux_os
