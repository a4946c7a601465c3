#pragma once

#include "core/net/IPv4.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ostrel::platform::linux_os {

// The kernel's route to one IPv4 address.
struct TRoute {
  std::uint8_t Type = 0;             // RTN_UNICAST, RTN_LOCAL, ...
  std::uint32_t OutputInterface = 0; // interface index
  std::optional<net::TIPv4> Gateway; // set when the address is not on a local link
  std::optional<net::TIPv4> Source;  // preferred source address
};

// An RTM_GETROUTE request for address (netlink sequence number sequence).
[[nodiscard]] std::vector<std::uint8_t> BuildRouteRequest(net::TIPv4 address,
                                                          std::uint32_t sequence);

// Reads the kernel's answer to that request; empty for an error or anything malformed.
[[nodiscard]] std::optional<TRoute> ParseRouteReply(std::span<const std::uint8_t> reply,
                                                    std::uint32_t sequence);

// Asks the kernel over netlink; sends nothing on the network. Waits at most 200 ms (the kernel
// normally answers at once).
[[nodiscard]] std::optional<TRoute> LookupRoute(net::TIPv4 address);

} // namespace ostrel::platform::linux_os
