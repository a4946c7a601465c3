#pragma once

#include "core/explorer/PageTables.h"
#include "core/net/IPv4.h"
#include "core/os/Cancel.h"
#include "core/os/TcpConnector.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostrel::explorer {

// The ports of one ITcpConnector::ProbePorts call: a SYN sweep keeps all of them in its pipeline,
// and progress is reported after each.
inline constexpr std::size_t kPortScanChunk = 16384;

struct TPortScanOptions {
  int TimeoutSeconds = 5; // the longest wait of a silent port; the waits learn from the link
  // Connects at the same time when the connector connects (no SYN sweep); a SYN sweep is paced
  // by its rate instead.
  int InFlight = 50;
  // The service name of a port; empty when unknown. Without one, descriptions stay empty.
  std::function<std::string(std::uint16_t port)> PortName;
};

// Called after each chunk with the ports done so far, the ports of the range and the open ports
// that batch found. Runs on the scanning thread.
using TPortScanProgress =
    std::function<void(std::int64_t done, std::int64_t total, const std::vector<TOpenPort>& found)>;

struct TPortScanResult {
  std::vector<TOpenPort> Open; // in port order
  std::int64_t Done = 0;       // ports finished, skipped ones included
  bool Cancelled = false;
};

// Probes the TCP ports start..end (inclusive) of one address through connector.ProbePorts, in
// chunks of kPortScanChunk. A range whose end is below its start probes nothing; numbers outside
// 1..65535 count as done without a probe. Once cancel (when given) is non-zero no further chunk
// starts and the running one ends early; the ports found by then are kept. A probe that fails
// counts as closed.
[[nodiscard]] TPortScanResult PortScan(os::ITcpConnector& connector, net::TIPv4 address,
                                       std::int64_t start, std::int64_t end,
                                       const TPortScanOptions& options,
                                       const TPortScanProgress& progress,
                                       const os::TCancelCounter* cancel);

// The same for a list of ports (probes::PortsOf of a port list), in the list's order; a repeated
// port is probed and listed again.
[[nodiscard]] TPortScanResult PortScan(os::ITcpConnector& connector, net::TIPv4 address,
                                       const std::vector<std::uint16_t>& ports,
                                       const TPortScanOptions& options,
                                       const TPortScanProgress& progress,
                                       const os::TCancelCounter* cancel);

} // namespace ostrel::explorer
