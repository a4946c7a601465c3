#include "platform/linux/UdpSnmpTransport.h"

#include "platform/linux/ConnectedUdpSocket.h"
#include "platform/linux/Deadline.h"
#include "platform/linux/FileDescriptor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace ostrel::platform::linux_os {

std::vector<std::uint8_t>
TUdpSnmpTransport::Exchange(net::TIPv4 address, std::uint16_t port,
                            const std::vector<std::uint8_t>& request,
                            const std::function<bool(std::span<const std::uint8_t>)>& accept,
                            std::chrono::milliseconds wait) {
  if (request.empty() || request.size() > kMaxDatagram || wait.count() <= 0)
    return {};
  const TFileDescriptor socket = ConnectedUdpSocket(address, port);
  if (!socket.IsValid())
    return {};
  if (::send(socket.Get(), request.data(), request.size(), 0) < 0)
    return {};

  const TDeadline deadline{wait};
  const TDeadline resend{wait / 2};
  bool resent = false;
  // One more byte than the largest datagram, so a longer one shows as truncated.
  std::vector<std::uint8_t> buffer(kMaxDatagram + 1);
  while (!deadline.Passed()) {
    if (!resent && resend.Passed()) {
      resent = true;
      if (::send(socket.Get(), request.data(), request.size(), 0) < 0)
        return {};
    }
    pollfd waiter{socket.Get(), POLLIN, 0};
    const int ready = ::poll(&waiter, 1, resent ? deadline.RemainingMs() : resend.RemainingMs());
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0)
      return {};
    if (ready == 0)
      continue;
    const ssize_t received =
        ::recv(socket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
    if (received < 0) {
      if (errno == ECONNREFUSED || errno == EHOSTUNREACH || errno == ENETUNREACH)
        return {}; // an ICMP error: nobody listens there, waiting longer gains nothing
      continue;
    }
    if (static_cast<std::size_t>(received) > kMaxDatagram)
      continue; // cut off by the buffer: not a whole reply
    const std::span<const std::uint8_t> datagram(buffer.data(), static_cast<std::size_t>(received));
    if (accept(datagram))
      return {datagram.begin(), datagram.end()};
  }
  return {};
}

std::unique_ptr<remote::TSnmpQuery> MakeSnmpQuery(std::chrono::milliseconds wait) {
  return std::make_unique<remote::TSnmpQuery>(std::make_unique<TUdpSnmpTransport>(), wait);
}

} // namespace ostrel::platform::linux_os
