#pragma once

#include "core/net/IPv4.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ostrel::os {

inline constexpr std::uint16_t kSnmpPort = 161;

// Carries one SNMP request to a host's agent over UDP. Thread-safe, and concurrent exchanges
// wait side by side (each has its own socket or request id), never one after another.
class ISnmpTransport {
public:
  virtual ~ISnmpTransport() = default;
  // Sends the request to the host's port and returns the first datagram from it that `accept`
  // takes (the reply to this request), or empty when none came within `wait`, the port was
  // closed (ICMP port unreachable ends the wait at once) or sending failed.
  virtual std::vector<std::uint8_t>
  Exchange(net::TIPv4 address, std::uint16_t port, const std::vector<std::uint8_t>& request,
           const std::function<bool(std::span<const std::uint8_t>)>& accept,
           std::chrono::milliseconds wait) = 0;
};

} // namespace ostrel::os
