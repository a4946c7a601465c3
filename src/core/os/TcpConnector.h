#pragma once

#include "core/net/IPv4.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace ostrel::os {

// Tries TCP connections. Thread-safe.
class ITcpConnector {
public:
  virtual ~ITcpConnector() = default;
  // True when a connection to address:port was established (and closed again, no data sent).
  // Waits at most timeoutSeconds; -1 makes a plain blocking connect (the system's own limit).
  virtual bool Connect(net::TIPv4 address, std::uint16_t port, int timeoutSeconds) = 0;
  // Tries every port of address at the same time, each port waiting at most timeoutSeconds
  // (>= 0) from its own connection attempt, and returns one flag per port, in the order of
  // ports: true when that connection was established (and closed again, no data sent). A port
  // may appear more than once. Once cancel (when given) is non-zero no further attempt starts
  // and the wait ends; ports without an answer by then read as closed.
  virtual std::vector<bool> ConnectAll(net::TIPv4 address, const std::vector<std::uint16_t>& ports,
                                       int timeoutSeconds,
                                       const std::atomic<std::int64_t>* cancel) = 0;
};

} // namespace ostrel::os
