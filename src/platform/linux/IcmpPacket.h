#pragma once

#include "core/net/IPv4.h"
#include "core/net/IPv4Packet.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ostrel::platform::linux_os {

// What an ICMP datagram says about one of our echo requests.
struct TIcmpAnswer {
  bool IsEchoReply = false; // false: an error report (unreachable, time exceeded, ...)
  std::uint8_t Type = 0;    // ICMP type of the datagram
  std::uint8_t Code = 0;
  std::uint16_t Identifier = 0; // of the echo request it answers
  std::uint16_t Sequence = 0;
  net::TIPv4 Peer; // echo reply: its sender; error report: the request's target
};

// An echo request: type 8, code 0, identifier, sequence, payload, with its checksum.
[[nodiscard]] std::vector<std::uint8_t>
BuildEchoRequest(std::uint16_t identifier, std::uint16_t sequence, std::string_view payload);

// Reads a datagram of a raw ICMP socket (it starts with the IPv4 header). Empty for echo
// requests, foreign types and anything cut short.
[[nodiscard]] std::optional<TIcmpAnswer> ParseRawIcmp(std::span<const std::uint8_t> datagram);

// Reads a datagram of a ping socket (no IPv4 header; only echo replies arrive there).
[[nodiscard]] std::optional<TIcmpAnswer>
ParsePingSocketReply(std::span<const std::uint8_t> datagram, net::TIPv4 peer);

// True when the answer is the one to our request `sequence` sent to `target`: a datagram from any
// other host (the ping socket's kernel matches replies by identifier only) is not.
[[nodiscard]] bool AnswersRequest(const std::optional<TIcmpAnswer>& answer, net::TIPv4 target,
                                  std::uint16_t sequence);

// The Internet checksum (RFC 1071) of the bytes; shared with the other packet codecs.
using net::InternetChecksum;

} // namespace ostrel::platform::linux_os
