#pragma once

#include "core/os/TcpConnector.h"
#include "platform/linux/Deadline.h"
#include "platform/linux/FileDescriptor.h"

namespace ostrel::platform::linux_os {

// Non-blocking connect, poll for writability, then SO_ERROR: on Linux a refused connection
// also makes the socket writable, so only SO_ERROR tells an established connection (open)
// from a refused one (closed at once). Waits at most timeoutSeconds.
//
// ConnectAll keeps up to kMaxInFlight connects of one call in flight in one poll set; each
// answered socket is closed at once and the next port takes its place. When the process runs
// out of descriptors, the remaining ports wait for this call's own sockets to finish instead
// of reading as closed.
// A stream socket connected to the address and port before the deadline, non-blocking; an
// invalid descriptor when the connect was refused, failed or did not finish in time.
TFileDescriptor OpenTcpConnection(net::TIPv4 address, std::uint16_t port,
                                  const TDeadline& deadline);

class TLinuxTcpConnector final : public os::ITcpConnector {
public:
  static constexpr std::size_t kMaxInFlight = 256;

  bool Connect(net::TIPv4 address, std::uint16_t port, int timeoutSeconds) override;
  std::vector<bool> ConnectAll(net::TIPv4 address, const std::vector<std::uint16_t>& ports,
                               int timeoutSeconds,
                               const std::atomic<std::int64_t>* cancel) override;
  // The learned waits of probes::ConnectWait; see os::ITcpConnector.
  std::vector<bool> ProbePorts(net::TIPv4 address, const std::vector<std::uint16_t>& ports,
                               const os::TPortProbe& probe,
                               const std::atomic<std::int64_t>* cancel) override;

private:
  // learn: the round trip of the first answer shortens the waits (ProbePorts); without it
  // every port waits timeoutSeconds (ConnectAll).
  static std::vector<bool> Run(net::TIPv4 address, const std::vector<std::uint16_t>& ports,
                               int timeoutSeconds, std::int64_t roundTripMs, bool learn,
                               std::size_t maxInFlight, const std::atomic<std::int64_t>* cancel);
};

} // namespace ostrel::platform::linux_os
