#include "platform/linux/LinuxArpRequester.h"

#include "platform/linux/Deadline.h"
#include "platform/linux/FileDescriptor.h"
#include "platform/linux/RouteLookup.h"

#include <arpa/inet.h>
#include <linux/rtnetlink.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace ostrel::platform::linux_os {

namespace {

void PutAddress(std::vector<std::uint8_t>& packet, net::TIPv4 address) {
  packet.insert(packet.end(), {address.A(), address.B(), address.C(), address.D()});
}

net::TIPv4 ReadAddress(std::span<const std::uint8_t> bytes, std::size_t at) {
  return net::TIPv4::FromOctets(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
}

} // namespace

std::vector<std::uint8_t> BuildArpRequest(std::span<const std::uint8_t, 6> senderMac,
                                          net::TIPv4 sender, net::TIPv4 target) {
  // Hardware Ethernet, protocol IPv4, lengths 6 and 4, operation 1 (request).
  std::vector<std::uint8_t> packet = {0x00, 0x01, 0x08, 0x00, 6, 4, 0x00, 0x01};
  packet.insert(packet.end(), senderMac.begin(), senderMac.end());
  PutAddress(packet, sender);
  packet.insert(packet.end(), 6, 0x00);
  PutAddress(packet, target);
  return packet;
}

std::optional<std::vector<std::uint8_t>> ParseArpReply(std::span<const std::uint8_t> packet,
                                                       net::TIPv4 target) {
  if (packet.size() < 28)
    return std::nullopt;
  const bool ethernetIPv4 = packet[0] == 0x00 && packet[1] == 0x01 && packet[2] == 0x08 &&
                            packet[3] == 0x00 && packet[4] == 6 && packet[5] == 4;
  const bool reply = packet[6] == 0x00 && packet[7] == 0x02;
  if (!ethernetIPv4 || !reply || ReadAddress(packet, 14) != target)
    return std::nullopt;
  return std::vector<std::uint8_t>(packet.begin() + 8, packet.begin() + 14);
}

os::TArpAnswer TLinuxArpRequester::Request(net::TIPv4 address) {
  os::TArpAnswer answer;
  const auto route = LookupRoute(address);
  if (!route || route->Type != RTN_UNICAST || route->Gateway || route->OutputInterface == 0)
    return answer;
  const TFileDescriptor socket(::socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_ARP)));
  if (!socket.IsValid()) {
    if (errno == EPERM || errno == EACCES)
      answer.Status = os::TArpStatus::Unavailable;
    return answer;
  }
  ifreq request{};
  if (::if_indextoname(route->OutputInterface, request.ifr_name) == nullptr ||
      ::ioctl(socket.Get(), SIOCGIFHWADDR, &request) < 0 ||
      request.ifr_hwaddr.sa_family != ARPHRD_ETHER)
    return answer;
  std::array<std::uint8_t, 6> ownMac{};
  std::memcpy(ownMac.data(), request.ifr_hwaddr.sa_data, ownMac.size());

  sockaddr_ll link{};
  link.sll_family = AF_PACKET;
  link.sll_protocol = htons(ETH_P_ARP);
  link.sll_ifindex = static_cast<int>(route->OutputInterface);
  if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&link), sizeof link) < 0)
    return answer;
  link.sll_halen = 6;
  std::memset(link.sll_addr, 0xFF, 6);
  // Without a source address the request is an ARP probe (sender 0.0.0.0), which hosts answer too.
  const auto packet = BuildArpRequest(ownMac, route->Source.value_or(net::TIPv4{}), address);

  std::array<std::uint8_t, 256> buffer{};
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (::sendto(socket.Get(), packet.data(), packet.size(), 0,
                 reinterpret_cast<const sockaddr*>(&link), sizeof link) < 0)
      return answer;
    const TDeadline deadline{kAttemptTimeout};
    while (!deadline.Passed()) {
      pollfd waiter{socket.Get(), POLLIN, 0};
      const int ready = ::poll(&waiter, 1, deadline.RemainingMs());
      if (ready < 0 && errno == EINTR)
        continue;
      if (ready <= 0)
        break;
      const ssize_t received = ::recv(socket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (received <= 0)
        continue;
      auto mac = ParseArpReply(
          std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(received)),
          address);
      if (mac) {
        answer.Status = os::TArpStatus::Answered;
        answer.Mac = std::move(*mac);
        return answer;
      }
    }
  }
  return answer;
}

} // namespace ostrel::platform::linux_os
