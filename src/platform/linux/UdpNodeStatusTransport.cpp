#include "platform/linux/UdpNodeStatusTransport.h"

#include "core/net/IPv4.h"
#include "platform/linux/ConnectedUdpSocket.h"
#include "platform/linux/Deadline.h"
#include "platform/linux/FileDescriptor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>

namespace ostrel::platform::linux_os {

std::vector<std::uint8_t>
TUdpNodeStatusTransport::Exchange(net::TIPv4 address, const std::vector<std::uint8_t>& request) {
  if (request.size() < 2)
    return {};
  const TFileDescriptor socket = ConnectedUdpSocket(address, kPort);
  if (!socket.IsValid())
    return {};
  std::array<std::uint8_t, 1500> buffer{};
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (::send(socket.Get(), request.data(), request.size(), 0) < 0)
      return {};
    const TDeadline deadline{kAttemptTimeout};
    while (!deadline.Passed()) {
      pollfd waiter{socket.Get(), POLLIN, 0};
      const int ready = ::poll(&waiter, 1, deadline.RemainingMs());
      if (ready < 0 && errno == EINTR)
        continue;
      if (ready <= 0)
        break;
      const ssize_t received = ::recv(socket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (received < 0) {
        if (errno == ECONNREFUSED)
          return {}; // port unreachable: nobody listens, no need to try again
        continue;
      }
      if (received >= 2 && buffer[0] == request[0] && buffer[1] == request[1])
        return std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + received);
    }
  }
  return {};
}

} // namespace ostrel::platform::linux_os
