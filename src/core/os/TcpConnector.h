#pragma once

#include "core/net/IPv4.h"

#include <cstdint>

namespace ostrel::os {

// Tries TCP connections. Thread-safe.
class ITcpConnector {
public:
  virtual ~ITcpConnector() = default;
  // True when a connection to address:port was established (and closed again, no data sent).
  // Waits at most timeoutSeconds; -1 makes a plain blocking connect (the system's own limit).
  virtual bool Connect(net::TIPv4 address, std::uint16_t port, int timeoutSeconds) = 0;
};

} // namespace ostrel::os
