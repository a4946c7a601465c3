#pragma once

#include "core/os/TcpConnector.h"

namespace ostrel::platform::linux_os {

// Non-blocking connect, poll for writability, then SO_ERROR: on Linux a refused connection
// also makes the socket writable, so only SO_ERROR tells an established connection (open)
// from a refused one (closed at once). Waits at most timeoutSeconds.
class TLinuxTcpConnector final : public os::ITcpConnector {
public:
  bool Connect(net::TIPv4 address, std::uint16_t port, int timeoutSeconds,
               const os::TCancelCounter* cancel) override;
  // Without cancel.
  bool Connect(net::TIPv4 address, std::uint16_t port, int timeoutSeconds) {
    return Connect(address, port, timeoutSeconds, nullptr);
  }
};

} // namespace ostrel::platform::linux_os
