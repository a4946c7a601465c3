#include "platform/linux/LinuxBroadcastSender.h"

#include "core/Error.h"
#include "platform/linux/FileDescriptor.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace ostrel::platform::linux_os {

void TLinuxBroadcastSender::Send(const std::vector<std::uint8_t>& payload,
                                 const std::vector<std::string>& addresses, std::uint16_t port,
                                 const std::string& interfaceName) {
  std::vector<sockaddr_in> targets;
  for (const auto& address : addresses) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1)
      throw EOstrelError(fmt::format("'{}' is not a valid IPv4 address", address));
    targets.push_back(target);
  }
  if (interfaceName.size() >= IFNAMSIZ)
    throw EOstrelError(fmt::format("'{}' is not a valid interface name", interfaceName));

  const TFileDescriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!socket.IsValid())
    throw EOstrelError(fmt::format("Cannot open a UDP socket: {}", std::strerror(errno)));
  const int on = 1;
  if (::setsockopt(socket.Get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
    throw EOstrelError(fmt::format("Cannot allow broadcasts: {}", std::strerror(errno)));
  if (!interfaceName.empty() &&
      ::setsockopt(socket.Get(), SOL_SOCKET, SO_BINDTODEVICE, interfaceName.c_str(),
                   static_cast<socklen_t>(interfaceName.size())) != 0)
    throw EOstrelError(fmt::format("Cannot send through the interface '{}': {}", interfaceName,
                                   std::strerror(errno)));

  std::optional<std::string> firstFailure;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const auto sent = ::sendto(socket.Get(), payload.data(), payload.size(), 0,
                               reinterpret_cast<const sockaddr*>(&targets[i]), sizeof targets[i]);
    if (sent < 0 && !firstFailure)
      firstFailure =
          fmt::format("Cannot send to {} port {}: {}", addresses[i], port, std::strerror(errno));
    else if (sent >= 0 && static_cast<std::size_t>(sent) != payload.size() && !firstFailure)
      firstFailure =
          fmt::format("Only {} of {} bytes were sent to {}", sent, payload.size(), addresses[i]);
  }
  if (firstFailure)
    throw EOstrelError(*firstFailure);
}

} // namespace ostrel::platform::linux_os
