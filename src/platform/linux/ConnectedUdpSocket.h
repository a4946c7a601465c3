#pragma once

#include "core/net/IPv4.h"
#include "platform/linux/FileDescriptor.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

namespace ostrel::platform::linux_os {

// A UDP socket connected to one host's port: only that peer's datagrams arrive, and an ICMP port
// unreachable from it ends the next receive with ECONNREFUSED at once. Invalid on failure.
[[nodiscard]] inline TFileDescriptor ConnectedUdpSocket(net::TIPv4 address, std::uint16_t port) {
  TFileDescriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!socket.IsValid())
    return socket;
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr.s_addr = net::HostToNetIPv4(address.Value);
  if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0)
    socket.Reset();
  return socket;
}

} // namespace ostrel::platform::linux_os
