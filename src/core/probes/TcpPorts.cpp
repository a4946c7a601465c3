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
  std::vector<std::string> items;
  std::vector<std::int64_t> numbers;
  for (auto& item : SplitPortList(portList)) {
    const std::int64_t port = ReadPortNumber(item);
    if (port == 0)
      continue;
    items.push_back(std::move(item));
    numbers.push_back(port);
  }
  if (items.empty())
    return false;
  const net::TIPv4 target = net::StrToIPv4(address);
  // Numbers outside 1..65535 stay in the list as closed ports without an attempt.
  std::vector<std::uint16_t> ports;
  for (const auto number : numbers) {
    if (number <= 65535)
      ports.push_back(static_cast<std::uint16_t>(number));
  }
  const auto open = connector.ConnectAll(target, ports, kPortTimeoutSeconds, cancel);
  std::size_t next = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (numbers[i] > 65535)
      continue;
    if (next < open.size() && open[next]) {
      tcpPorts += items[i];
      tcpPorts += ',';
    }
    ++next;
  }
  if (tcpPorts.empty())
    return false;
  tcpPorts.pop_back();
  return true;
}

} // namespace ostrel::probes
