#pragma once

#include "core/net/IPv4.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace ostrel::os {

// How ProbePorts waits for the ports of one host.
struct TPortProbe {
  int TimeoutSeconds = 5;        // the longest wait for a silent port (>= 0)
  std::int64_t RoundTripMs = -1; // the host's round trip when known (ARP, echo), else -1
  std::size_t MaxInFlight = 0;   // connects at a time; 0: the connector's own limit
};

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
  // As ConnectAll, with waits that learn from the link: a port that has not answered counts as
  // not open after probes::ConnectWait of the host's round trip (probe.RoundTripMs, else the
  // round trip of the first port that answers), never later than probe.TimeoutSeconds. A
  // connector that sweeps with SYNs answers from its sweep. The default asks ConnectAll.
  virtual std::vector<bool> ProbePorts(net::TIPv4 address, const std::vector<std::uint16_t>& ports,
                                       const TPortProbe& probe,
                                       const std::atomic<std::int64_t>* cancel) {
    return ConnectAll(address, ports, probe.TimeoutSeconds, cancel);
  }
};

} // namespace ostrel::os
