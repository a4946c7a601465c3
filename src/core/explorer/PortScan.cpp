#include "core/explorer/PortScan.h"

#include <algorithm>

namespace ostrel::explorer {

namespace {

// Probes ports (of a scan of total, skipped of them already done without a probe).
TPortScanResult ScanPorts(os::ITcpConnector& connector, net::TIPv4 address,
                          const std::vector<std::uint16_t>& all, std::int64_t total,
                          std::int64_t skipped, const TPortScanOptions& options,
                          const TPortScanProgress& progress, const os::TCancelCounter* cancel) {
  TPortScanResult result;
  os::TPortProbe probe;
  probe.TimeoutSeconds = std::max(0, options.TimeoutSeconds);
  probe.MaxInFlight = static_cast<std::size_t>(std::max(1, options.InFlight));
  result.Done = skipped;
  for (std::size_t next = 0; next < all.size();) {
    if (os::IsCancelled(cancel))
      break;
    const std::size_t count = std::min(kPortScanChunk, all.size() - next);
    const std::vector<std::uint16_t> ports(all.begin() + static_cast<std::ptrdiff_t>(next),
                                           all.begin() + static_cast<std::ptrdiff_t>(next + count));
    next += count;
    const std::vector<bool> open = connector.ProbePorts(address, ports, probe, cancel);
    std::vector<TOpenPort> found;
    for (std::size_t i = 0; i < ports.size() && i < open.size(); ++i) {
      if (!open[i])
        continue;
      TOpenPort item{ports[i], true, false, {}};
      if (options.PortName)
        item.Description = options.PortName(ports[i]);
      found.push_back(std::move(item));
    }
    result.Done += static_cast<std::int64_t>(ports.size());
    result.Open.insert(result.Open.end(), found.begin(), found.end());
    if (progress)
      progress(result.Done, total, found);
  }
  result.Cancelled = os::IsCancelled(cancel);
  if (!result.Cancelled && result.Done < total) {
    result.Done = total;
    if (progress)
      progress(result.Done, total, {});
  }
  return result;
}

} // namespace

TPortScanResult PortScan(os::ITcpConnector& connector, net::TIPv4 address, std::int64_t start,
                         std::int64_t end, const TPortScanOptions& options,
                         const TPortScanProgress& progress, const os::TCancelCounter* cancel) {
  if (end < start)
    return {};
  const std::int64_t total = end - start + 1;
  // Numbers outside the TCP ports are done without a probe.
  const std::int64_t first = std::max<std::int64_t>(start, 1);
  const std::int64_t last = std::min<std::int64_t>(end, 65535);
  std::vector<std::uint16_t> ports;
  for (std::int64_t port = first; port <= last; ++port)
    ports.push_back(static_cast<std::uint16_t>(port));
  return ScanPorts(connector, address, ports, total,
                   std::clamp<std::int64_t>(first - start, 0, total), options, progress, cancel);
}

TPortScanResult PortScan(os::ITcpConnector& connector, net::TIPv4 address,
                         const std::vector<std::uint16_t>& ports, const TPortScanOptions& options,
                         const TPortScanProgress& progress, const os::TCancelCounter* cancel) {
  return ScanPorts(connector, address, ports, static_cast<std::int64_t>(ports.size()), 0, options,
                   progress, cancel);
}

} // namespace ostrel::explorer
