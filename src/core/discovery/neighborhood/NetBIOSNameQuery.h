#pragma once

#include "core/net/IPv4.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ostrel::discovery {

// NetBIOS name queries (RFC 1002, 4.2.12): the broadcast that finds who holds a name on a
// segment. Every NetBIOS node answers the wildcard name "*" with its addresses.
inline constexpr unsigned short kNetBIOSNamePort = 137;

// A broadcast query for a name (at most 15 characters, upper-cased, blank-padded) with suffix.
[[nodiscard]] std::vector<std::uint8_t>
EncodeNetBIOSNameQuery(std::uint16_t transactionId, std::string_view name, std::uint8_t suffix);

// The addresses of a positive name-query response to that transaction; empty when the datagram
// is something else (another id, a request, a negative response, cut short).
[[nodiscard]] std::optional<std::vector<net::TIPv4>>
DecodeNetBIOSNameQueryResponse(std::span<const std::uint8_t> datagram, std::uint16_t transactionId);

} // namespace ostrel::discovery
