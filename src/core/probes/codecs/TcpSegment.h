#pragma once

#include "core/net/IPv4.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ostrel::probes {

// The segments of the TCP SYN sweep. Pure: the Linux backend sends and reads them on a raw
// socket.

// A SYN from Source:SourcePort to Target:TargetPort: a 24-byte TCP header (an MSS option of
// 1460, as a connect sends) with its checksum over the IPv4 pseudo header, without the IPv4
// header (the system adds it).
struct TSynProbe {
  net::TIPv4 Source;
  net::TIPv4 Target;
  std::uint16_t SourcePort = 0;
  std::uint16_t TargetPort = 0;
  std::uint32_t Sequence = 0;
};
[[nodiscard]] std::vector<std::uint8_t> BuildSyn(const TSynProbe& probe);

// What a TCP segment read from a raw socket says. An answer to a SYN with sequence S carries the
// acknowledgment S + 1: SYN-ACK when the port is open, RST (with ACK) when it is closed.
struct TTcpSegment {
  net::TIPv4 From;
  net::TIPv4 To;
  std::uint16_t FromPort = 0;
  std::uint16_t ToPort = 0;
  std::uint32_t Sequence = 0;
  std::uint32_t Acknowledgment = 0;
  std::uint8_t Flags = 0;
  [[nodiscard]] bool IsSynAck() const;
  [[nodiscard]] bool IsReset() const;
};
inline constexpr std::uint8_t kTcpFin = 0x01;
inline constexpr std::uint8_t kTcpSyn = 0x02;
inline constexpr std::uint8_t kTcpRst = 0x04;
inline constexpr std::uint8_t kTcpAck = 0x10;

// Reads an IPv4 datagram as a raw socket gives it (the IPv4 header first). nullopt for anything
// that is not a whole TCP header of a first or only fragment; a datagram read only in part is
// read as far as it goes. The checksum is
// not checked (the system did; on loopback it is left for the hardware).
[[nodiscard]] std::optional<TTcpSegment> ParseTcpDatagram(std::span<const std::uint8_t> datagram);

} // namespace ostrel::probes
