#pragma once

#include "core/net/IPv4.h"

#include <cstdint>
#include <span>

namespace ostrel::net {

// The small readers every raw-packet codec shares (ICMP echo, TCP SYN sweep). Pure.

// The Internet checksum (RFC 1071) of the bytes.
[[nodiscard]] std::uint16_t InternetChecksum(std::span<const std::uint8_t> bytes);

// Length of the IPv4 header at the start of bytes, 0 when it is not a valid one.
[[nodiscard]] std::size_t IPv4HeaderLength(std::span<const std::uint8_t> bytes);

// The big-endian 16-bit word at `at` (at + 2 <= size).
[[nodiscard]] std::uint16_t PacketWord(std::span<const std::uint8_t> bytes, std::size_t at);

// The address at `at` in network order (at + 4 <= size).
[[nodiscard]] TIPv4 PacketAddress(std::span<const std::uint8_t> bytes, std::size_t at);

} // namespace ostrel::net
