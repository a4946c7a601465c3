#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ostrel::probes {

// One name of a node-status answer, as the adapter-status record carries it.
struct TNodeName {
  std::array<std::uint8_t, 16> Name{}; // 15 characters padded with blanks, then the suffix byte
  std::uint8_t Number = 0;
  // Adapter-status flags: 0x80 group name; low three bits the state (0x04 registered,
  // 0x05 deregistered, 0x06 duplicate, 0x07 duplicate and deregistered, 0x00 registering).
  std::uint8_t Flags = 0;
};

// The adapter-status record: unit (MAC) address, major revision (0 = no adapter answered) and
// at most 16 names.
struct TAdapterStatus {
  std::array<std::uint8_t, 6> AdapterAddress{};
  std::uint8_t RevMajor = 0;
  std::vector<TNodeName> Names;
};

inline constexpr std::size_t kMaxNodeNames = 16;
// The revision NetBIOS over TCP/IP reports for every adapter that answered.
inline constexpr std::uint8_t kNodeStatusRevision = 3;

// Appends a NetBIOS name in the name service's first-level encoding (RFC 1001, 14.1): the length
// byte 32, each nibble written as 'A' + nibble, and the empty scope.
void AppendNetBIOSName(std::vector<std::uint8_t>& out, const std::array<std::uint8_t, 16>& name);

// An NBSTAT node-status request (RFC 1002, 4.2.17) for the wildcard name "*".
[[nodiscard]] std::vector<std::uint8_t> EncodeNodeStatusRequest(std::uint16_t transactionId);

// Reads a node-status response (RFC 1002, 4.2.18) into the adapter-status record. Empty when
// the datagram is not a positive node-status response for that transaction id or is cut short.
// Names past the 16th are dropped; a response without statistics gives a zero unit address.
[[nodiscard]] std::optional<TAdapterStatus>
DecodeNodeStatusResponse(std::span<const std::uint8_t> datagram, std::uint16_t transactionId);

} // namespace ostrel::probes
