#pragma once

#include "core/net/IPv4.h"
#include "core/os/Cancel.h"

#include <cstdint>

namespace ostrel::os {

// Tries TCP connections. Thread-safe.
class ITcpConnector {
public:
  virtual ~ITcpConnector() = default;
  // True when a connection to address:port was established (and closed again, no data sent).
  // Waits at most timeoutSeconds, and no longer than kCancelCheckInterval after `cancel` (may be
  // null) turns non-zero; -1 makes a plain blocking connect (the system's own limit, no cancel).
  virtual bool Connect(net::TIPv4 address, std::uint16_t port, int timeoutSeconds,
                       const TCancelCounter* cancel) = 0;
};

} // namespace ostrel::os
