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

struct TPortScanOptions {
  int TimeoutSeconds = 5; // per port
  // Ports probed at the same time: the scan's thread number (1 to 255 in the preferences).
  int InFlight = 50;
  // The service name of a port; empty when unknown. Without one, descriptions stay empty.
  std::function<std::string(std::uint16_t port)> PortName;
};

// Called after each batch with the ports done so far, the ports of the range and the open ports
// that batch found. Runs on the scanning thread.
using TPortScanProgress =
    std::function<void(std::int64_t done, std::int64_t total, const std::vector<TOpenPort>& found)>;

struct TPortScanResult {
  std::vector<TOpenPort> Open; // in port order
  std::int64_t Done = 0;       // ports finished, skipped ones included
  bool Cancelled = false;
};

// Probes the TCP ports start..end (inclusive) of one address, at most options.InFlight at a
// time. A range whose end is below its start probes nothing; numbers outside 1..65535 count as
// done without a probe. Once cancel (when given) is non-zero no further batch starts and the
// running one ends early; the ports found by then are kept. A probe that fails counts as closed.
[[nodiscard]] TPortScanResult PortScan(os::ITcpConnector& connector, net::TIPv4 address,
                                       std::int64_t start, std::int64_t end,
                                       const TPortScanOptions& options,
                                       const TPortScanProgress& progress,
                                       const os::TCancelCounter* cancel);

} // namespace ostrel::explorer
