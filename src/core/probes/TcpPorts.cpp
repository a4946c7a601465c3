#include "core/probes/TcpPorts.h"

#include "core/probes/PortList.h"

#include <vector>

namespace ostrel::probes {

bool IsPortOpen(const std::string& address, std::int64_t port, int timeoutSeconds,
                os::ITcpConnector& connector) {
  const net::TIPv4 target = net::StrToIPv4(address);
  if (port < 1 || port > 65535)
    return false;
  return connector.Connect(target, static_cast<std::uint16_t>(port), timeoutSeconds);
}

bool ProbeTCPPorts(const std::string& address, const std::string& portList, std::string& tcpPorts,
                   os::ITcpConnector& connector, const std::atomic<std::int64_t>* cancel,
                   std::int64_t roundTripMs) {
  tcpPorts.clear();
  const TStoredPortList list = ReadStoredPortList(portList);
  if (!list.NamedPort && list.Items.empty())
    return false;
  const net::TIPv4 target = net::StrToIPv4(address);
  if (list.Items.empty())
    return false;
  const std::vector<std::uint16_t> ports = PortsOf(list.Items);
  const auto open =
      connector.ProbePorts(target, ports, os::TPortProbe{kPortTimeoutSeconds, roundTripMs}, cancel);
  // A single port is listed as written, a range's ports in decimal.
  std::size_t index = 0;
  for (const auto& item : list.Items) {
    for (std::uint32_t port = item.First; port <= item.Last; ++port, ++index) {
      if (index >= open.size() || !open[index])
        continue;
      tcpPorts += item.IsRange() ? std::to_string(port) : item.Text;
      tcpPorts += ',';
    }
  }
  if (tcpPorts.empty())
    return false;
  tcpPorts.pop_back();
  return true;
}

} // namespace ostrel::probes
