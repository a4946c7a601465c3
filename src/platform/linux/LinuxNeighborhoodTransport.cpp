#include "platform/linux/LinuxNeighborhoodTransport.h"

#include "platform/linux/Deadline.h"
#include "platform/linux/FileDescriptor.h"

#include <fmt/format.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>

namespace ostrel::platform::linux_os {

namespace {

struct TInterfaceAddress {
  in_addr Address{};
  std::optional<in_addr> Broadcast;
  unsigned Index = 0;
};

TInterfaceAddress FindInterface(const std::string& name) {
  const unsigned index = ::if_nametoindex(name.c_str());
  if (index == 0)
    throw os::EDiscoveryError(fmt::format("there is no network interface '{}'", name));
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0)
    throw os::EDiscoveryError("cannot read the network interfaces");
  std::optional<TInterfaceAddress> found;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
        name != entry->ifa_name)
      continue;
    TInterfaceAddress address;
    address.Index = index;
    address.Address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
    // The subnet's directed broadcast from address and mask: an address added without "brd"
    // has no broadcast address of its own, and getifaddrs then reports the address itself.
    if ((entry->ifa_flags & IFF_BROADCAST) != 0 && entry->ifa_netmask != nullptr) {
      const in_addr_t mask =
          reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr;
      if (mask != 0xFFFFFFFFU) {
        in_addr broadcast{};
        broadcast.s_addr = address.Address.s_addr | ~mask;
        address.Broadcast = broadcast;
      }
    }
    found = address;
    break;
  }
  ::freeifaddrs(list);
  if (!found)
    throw os::EDiscoveryError(fmt::format("the network interface '{}' has no IPv4 address", name));
  return *found;
}

sockaddr_in SocketAddress(in_addr address, std::uint16_t port) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_port = htons(port);
  result.sin_addr = address;
  return result;
}

void SetOption(int fd, int level, int name, int value) {
  (void)::setsockopt(fd, level, name, &value, sizeof value);
}

} // namespace

std::vector<os::TDiscoveryAnswer>
TLinuxNeighborhoodTransport::Collect(const os::TDiscoveryQuery& query) {
  const TInterfaceAddress local = FindInterface(query.Interface);
  in_addr destination{};
  if (query.Group) {
    destination.s_addr = net::HostToNetIPv4(query.Group->Value);
  } else {
    if (!local.Broadcast)
      throw os::EDiscoveryError(
          fmt::format("the network interface '{}' has no broadcast address", query.Interface));
    destination = *local.Broadcast;
  }

  const TFileDescriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!socket.IsValid())
    throw os::EDiscoveryError("cannot open a UDP socket");
  // Bound to the device where allowed (root), and always to its address: the query leaves only
  // through the chosen interface and its answers come back to this socket.
  (void)::setsockopt(socket.Get(), SOL_SOCKET, SO_BINDTODEVICE, query.Interface.c_str(),
                     static_cast<socklen_t>(query.Interface.size()));
  const sockaddr_in bound = SocketAddress(local.Address, 0);
  if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&bound), sizeof bound) < 0)
    throw os::EDiscoveryError(fmt::format("cannot bind to the address of '{}'", query.Interface));
  ip_mreqn multicast{};
  multicast.imr_address = local.Address;
  multicast.imr_ifindex = static_cast<int>(local.Index);
  (void)::setsockopt(socket.Get(), IPPROTO_IP, IP_MULTICAST_IF, &multicast, sizeof multicast);
  // Link-local discovery: multicast DNS asks for 255 (RFC 6762, 11), the others stay on the link.
  SetOption(socket.Get(), IPPROTO_IP, IP_MULTICAST_TTL, query.Port == 5353 ? 255 : 1);
  SetOption(socket.Get(), SOL_SOCKET, SO_BROADCAST, 1);

  const sockaddr_in target = SocketAddress(destination, query.Port);
  const TDeadline deadline{query.Listen};
  const int sends = std::max(1, query.Sends);
  const auto spacing = query.Listen / 2 / sends;
  int sent = 0;
  auto nextSend = std::chrono::steady_clock::now();
  std::vector<os::TDiscoveryAnswer> answers;
  std::array<std::uint8_t, 9000> buffer{};
  while (!deadline.Passed() && !os::IsCancelled(query.Cancel)) {
    const auto now = std::chrono::steady_clock::now();
    if (sent < sends && now >= nextSend) {
      if (::sendto(socket.Get(), query.Payload.data(), query.Payload.size(), 0,
                   reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0 &&
          sent == 0)
        throw os::EDiscoveryError(fmt::format("cannot send on '{}'", query.Interface));
      ++sent;
      nextSend = now + spacing;
    }
    auto slice = std::chrono::milliseconds{deadline.RemainingMs(os::kCancelCheckInterval)};
    if (sent < sends)
      slice = std::min(slice, std::max(std::chrono::milliseconds{1},
                                       std::chrono::duration_cast<std::chrono::milliseconds>(
                                           nextSend - std::chrono::steady_clock::now())));
    pollfd waiter{socket.Get(), POLLIN, 0};
    const int ready = ::poll(&waiter, 1, static_cast<int>(slice.count()));
    if (ready <= 0)
      continue;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t received = ::recvfrom(socket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT,
                                        reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (received <= 0 || answers.size() >= kMaxAnswers)
      continue;
    answers.push_back(
        os::TDiscoveryAnswer{net::TIPv4{ntohl(from.sin_addr.s_addr)},
                             std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + received)});
  }
  return answers;
}

std::vector<os::TInterfaceNetwork>
TLinuxNeighborhoodTransport::Networks(const std::string& interface) {
  if (::if_nametoindex(interface.c_str()) == 0)
    throw os::EDiscoveryError(fmt::format("there is no network interface '{}'", interface));
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0)
    throw os::EDiscoveryError("cannot read the network interfaces");
  std::vector<os::TInterfaceNetwork> networks;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
        entry->ifa_netmask == nullptr || interface != entry->ifa_name)
      continue;
    const auto host = [](const sockaddr* address) {
      return net::TIPv4{ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr)};
    };
    networks.push_back({host(entry->ifa_addr), host(entry->ifa_netmask)});
  }
  ::freeifaddrs(list);
  if (networks.empty())
    throw os::EDiscoveryError(
        fmt::format("the network interface '{}' has no IPv4 address", interface));
  return networks;
}

std::optional<std::string> TLinuxNeighborhoodTransport::Fetch(net::TIPv4 address,
                                                              std::uint16_t port,
                                                              const std::string& request,
                                                              std::chrono::milliseconds timeout,
                                                              const os::TCancelCounter* cancel) {
  const TFileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket.IsValid())
    return std::nullopt;
  in_addr peer{};
  peer.s_addr = net::HostToNetIPv4(address.Value);
  const sockaddr_in target = SocketAddress(peer, port);
  const TDeadline deadline{timeout};
  if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0 &&
      errno != EINPROGRESS)
    return std::nullopt;
  std::size_t written = 0;
  std::string reply;
  std::array<char, 16384> buffer{};
  while (!deadline.Passed() && !os::IsCancelled(cancel)) {
    const bool sending = written < request.size();
    pollfd waiter{socket.Get(), static_cast<short>(sending ? POLLOUT : POLLIN), 0};
    const int ready = ::poll(&waiter, 1, deadline.RemainingMs(os::kCancelCheckInterval));
    if (ready < 0 && errno != EINTR)
      return std::nullopt;
    if (ready <= 0)
      continue;
    if (sending) {
      int error = 0;
      socklen_t length = sizeof error;
      if (::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) < 0 || error != 0)
        return std::nullopt;
      const ssize_t count =
          ::send(socket.Get(), request.data() + written, request.size() - written, MSG_NOSIGNAL);
      if (count < 0 && errno != EAGAIN)
        return std::nullopt;
      if (count > 0)
        written += static_cast<std::size_t>(count);
      continue;
    }
    const ssize_t count = ::recv(socket.Get(), buffer.data(), buffer.size(), 0);
    if (count == 0)
      return reply;
    if (count < 0) {
      if (errno == EAGAIN || errno == EINTR)
        continue;
      return std::nullopt;
    }
    reply.append(buffer.data(), static_cast<std::size_t>(count));
    if (reply.size() > kMaxFetchBytes)
      return std::nullopt;
  }
  return std::nullopt;
}

} // namespace ostrel::platform::linux_os
