#pragma once

#include "core/os/TcpConnector.h"

namespace ostrel::platform::linux_os {

// Non-blocking connect, poll for writability, then SO_ERROR: on Linux a refused connection
// also makes the socket writable, so only SO_ERROR tells an established connection (open)
// from a refused one (closed at once). Waits at most timeoutSeconds.
class TLinuxTcpConnector final : public os::ITcpConnector {
public:
  bool Connect(net::TIPv4 address, std::uint16_t port, int timeoutSeconds) override;
};

} // namespace ostrel::platform::linux_os
