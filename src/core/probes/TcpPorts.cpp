#include "core/probes/TcpPorts.h"

#include <utility>
#include <vector>

namespace ostrel::probes {

namespace {

std::vector<std::string> SplitPortList(const std::string& list) {
  std::vector<std::string> items;
  std::string item;
  for (const char c : list) {
    if (c == ',' || c == ' ' || c == '\t') {
      if (!item.empty())
        items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.empty())
    items.push_back(item);
  return items;
}

// The item as a decimal number, 0 when it is not one.
std::int64_t ReadPortNumber(const std::string& item) {
  if (item.empty() || item.size() > 9)
    return 0;
  std::int64_t value = 0;
  for (const char c : item) {
    if (c < '0' || c > '9')
      return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

} // namespace

bool IsPortOpen(const std::string& address, std::int64_t port, int timeoutSeconds,
                os::ITcpConnector& connector) {
  const net::TIPv4 target = net::StrToIPv4(address);
  if (port < 1 || port > 65535)
    return false;
  return connector.Connect(target, static_cast<std::uint16_t>(port), timeoutSeconds);
}

bool ProbeTCPPorts(const std::string& address, const std::string& portList, std::string& tcpPorts,
                   os::ITcpConnector& connector, const std::atomic<std::int64_t>* cancel) {
  tcpPorts.clear();
  // The items that name a port, as written, and their ports; numbers past 65535 are closed
  // without an attempt, though the address is still read for them.
  std::vector<std::string> items;
  std::vector<std::uint16_t> ports;
  bool anyNumber = false;
  for (auto& item : SplitPortList(portList)) {
    const std::int64_t port = ReadPortNumber(item);
    if (port == 0)
      continue;
    anyNumber = true;
    if (port > 65535)
      continue;
    items.push_back(std::move(item));
    ports.push_back(static_cast<std::uint16_t>(port));
  }
  if (!anyNumber)
    return false;
  const net::TIPv4 target = net::StrToIPv4(address);
  if (ports.empty())
    return false;
  const auto open = connector.ConnectAll(target, ports, kPortTimeoutSeconds, cancel);
  for (std::size_t i = 0; i < items.size() && i < open.size(); ++i) {
    if (open[i]) {
      tcpPorts += items[i];
      tcpPorts += ',';
    }
  }
  if (tcpPorts.empty())
    return false;
  tcpPorts.pop_back();
  return true;
}

} // namespace ostrel::probes
