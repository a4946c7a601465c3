#pragma once

#include "core/os/NodeStatusTransport.h"

#include <chrono>

namespace ostrel::platform::linux_os {

// NetBIOS name-service exchange over a UDP socket connected to the host's port 137. Three
// attempts of 500 ms: at most 1.5 s in all. The socket is connected, so an ICMP "port
// unreachable" ends the exchange at once and datagrams of other hosts never arrive.
class TUdpNodeStatusTransport final : public os::INodeStatusTransport {
public:
  static constexpr int kAttempts = 3;
  static constexpr std::chrono::milliseconds kAttemptTimeout{500};
  static constexpr unsigned short kPort = 137;

  std::vector<std::uint8_t> Exchange(net::TIPv4 address,
                                     const std::vector<std::uint8_t>& request) override;
};

} // namespace ostrel::platform::linux_os
