#include "core/explorer/PortScan.h"

#include <algorithm>

namespace ostrel::explorer {

TPortScanResult PortScan(os::ITcpConnector& connector, net::TIPv4 address, std::int64_t start,
                         std::int64_t end, const TPortScanOptions& options,
                         const TPortScanProgress& progress, const os::TCancelCounter* cancel) {
  TPortScanResult result;
  if (end < start)
    return result;
  const std::int64_t total = end - start + 1;
  const std::int64_t batchSize = std::max(1, options.InFlight);
  const int timeout = std::max(0, options.TimeoutSeconds);
  // Numbers outside the TCP ports are done without a probe.
  const std::int64_t first = std::max<std::int64_t>(start, 1);
  const std::int64_t last = std::min<std::int64_t>(end, 65535);
  result.Done = std::clamp<std::int64_t>(first - start, 0, total);
  for (std::int64_t port = first; port <= last;) {
    if (os::IsCancelled(cancel))
      break;
    std::vector<std::uint16_t> ports;
    for (; port <= last && static_cast<std::int64_t>(ports.size()) < batchSize; ++port)
      ports.push_back(static_cast<std::uint16_t>(port));
    const std::vector<bool> open = connector.ConnectAll(address, ports, timeout, cancel);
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

} // namespace ostrel::explorer
