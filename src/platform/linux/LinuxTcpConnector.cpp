#include "platform/linux/LinuxTcpConnector.h"

#include "core/net/IPv4.h"
#include "platform/linux/Deadline.h"
#include "platform/linux/FileDescriptor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

namespace ostrel::platform::linux_os {

bool TLinuxTcpConnector::Connect(net::TIPv4 address, std::uint16_t port, int timeoutSeconds,
                                 const os::TCancelCounter* cancel) {
  const bool blocking = timeoutSeconds == -1;
  if (!blocking && timeoutSeconds < 0)
    return false;
  const TFileDescriptor socket(
      ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), IPPROTO_TCP));
  if (!socket.IsValid())
    return false;
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr.s_addr = net::HostToNetIPv4(address.Value);
  bool open = false;
  if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
    open = true;
  } else if (!blocking && errno == EINPROGRESS) {
    const TDeadline deadline{std::chrono::seconds(timeoutSeconds)};
    for (;;) {
      pollfd waiter{socket.Get(), POLLOUT, 0};
      const int ready = ::poll(&waiter, 1, deadline.RemainingMs(os::kCancelCheckInterval));
      if (ready == 1) {
        int error = 0;
        socklen_t length = sizeof error;
        open = ::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        break;
      }
      if ((ready < 0 && errno != EINTR) || deadline.Passed() || os::IsCancelled(cancel))
        break;
    }
  }
  ::shutdown(socket.Get(), SHUT_RDWR);
  return open;
}

} // namespace ostrel::platform::linux_os
