#pragma once

#include "core/net/IPv4.h"

#include <cstdint>
#include <vector>

namespace ostrel::os {

// Carries one NetBIOS name-service exchange (UDP port 137) to a host. Thread-safe.
class INodeStatusTransport {
public:
  virtual ~INodeStatusTransport() = default;
  // Sends the request (with retries) and returns the first datagram from that host whose first
  // two bytes (the transaction id) equal the request's, or empty. Blocks at most the
  // implementation's documented bound.
  virtual std::vector<std::uint8_t> Exchange(net::TIPv4 address,
                                             const std::vector<std::uint8_t>& request) = 0;
};

} // namespace ostrel::os
