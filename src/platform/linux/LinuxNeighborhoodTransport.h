#pragma once

#include "core/os/NeighborhoodTransport.h"

namespace ostrel::platform::linux_os {

// Discovery datagrams from a UDP socket bound to the chosen interface's IPv4 address (and to the
// device itself where the process may), multicast through that interface only, broadcast to its
// broadcast address. Answers are the datagrams that come back to that socket.
class TLinuxNeighborhoodTransport final : public os::INeighborhoodTransport {
public:
  std::vector<os::TDiscoveryAnswer> Collect(const os::TDiscoveryQuery& query) override;
  std::vector<os::TInterfaceNetwork> Networks(const std::string& interface) override;
  std::optional<std::string> Fetch(net::TIPv4 address, std::uint16_t port,
                                   const std::string& request, std::chrono::milliseconds timeout,
                                   const os::TCancelCounter* cancel) override;
};

} // namespace ostrel::platform::linux_os
