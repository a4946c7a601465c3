#include "platform/linux/RouteLookup.h"

#include "platform/linux/Deadline.h"
#include "platform/linux/FileDescriptor.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace ostrel::platform::linux_os {

namespace {

template <typename T> T ReadStruct(std::span<const std::uint8_t> bytes, std::size_t at) {
  T value{};
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  return value;
}

net::TIPv4 ReadAddress(std::span<const std::uint8_t> bytes, std::size_t at) {
  return net::TIPv4::FromOctets(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
}

constexpr std::size_t Align(std::size_t length) {
  return (length + 3U) & ~std::size_t{3};
}

} // namespace

std::vector<std::uint8_t> BuildRouteRequest(net::TIPv4 address, std::uint32_t sequence) {
  const std::size_t attributeLength = sizeof(rtattr) + 4;
  const std::size_t total = sizeof(nlmsghdr) + Align(sizeof(rtmsg)) + Align(attributeLength);
  std::vector<std::uint8_t> request(total, 0);
  nlmsghdr header{};
  header.nlmsg_len = static_cast<std::uint32_t>(total);
  header.nlmsg_type = RTM_GETROUTE;
  header.nlmsg_flags = NLM_F_REQUEST;
  header.nlmsg_seq = sequence;
  std::memcpy(request.data(), &header, sizeof header);
  rtmsg route{};
  route.rtm_family = AF_INET;
  route.rtm_dst_len = 32;
  std::memcpy(request.data() + sizeof(nlmsghdr), &route, sizeof route);
  rtattr attribute{};
  attribute.rta_len = static_cast<unsigned short>(attributeLength);
  attribute.rta_type = RTA_DST;
  const std::size_t at = sizeof(nlmsghdr) + Align(sizeof(rtmsg));
  std::memcpy(request.data() + at, &attribute, sizeof attribute);
  const std::array<std::uint8_t, 4> bytes = {address.A(), address.B(), address.C(), address.D()};
  std::memcpy(request.data() + at + sizeof(rtattr), bytes.data(), bytes.size());
  return request;
}

std::optional<TRoute> ParseRouteReply(std::span<const std::uint8_t> reply, std::uint32_t sequence) {
  std::size_t offset = 0;
  // The alignment of the last message may step past the end: test before subtracting.
  while (offset <= reply.size() && reply.size() - offset >= sizeof(nlmsghdr)) {
    const auto header = ReadStruct<nlmsghdr>(reply, offset);
    if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > reply.size() - offset)
      return std::nullopt;
    const auto message = reply.subspan(offset, header.nlmsg_len);
    offset += Align(header.nlmsg_len);
    if (header.nlmsg_seq != sequence)
      continue;
    if (header.nlmsg_type == NLMSG_ERROR || header.nlmsg_type == NLMSG_DONE)
      return std::nullopt;
    if (header.nlmsg_type != RTM_NEWROUTE || message.size() < sizeof(nlmsghdr) + sizeof(rtmsg))
      continue;
    const auto route = ReadStruct<rtmsg>(message, sizeof(nlmsghdr));
    if (route.rtm_family != AF_INET)
      return std::nullopt;
    TRoute result;
    result.Type = route.rtm_type;
    std::size_t at = sizeof(nlmsghdr) + Align(sizeof(rtmsg));
    while (message.size() >= at + sizeof(rtattr)) {
      const auto attribute = ReadStruct<rtattr>(message, at);
      if (attribute.rta_len < sizeof(rtattr) || attribute.rta_len > message.size() - at)
        return std::nullopt;
      const std::size_t dataLength = attribute.rta_len - sizeof(rtattr);
      const std::size_t data = at + sizeof(rtattr);
      if (attribute.rta_type == RTA_OIF && dataLength >= 4)
        result.OutputInterface = ReadStruct<std::uint32_t>(message, data);
      else if (attribute.rta_type == RTA_GATEWAY && dataLength >= 4)
        result.Gateway = ReadAddress(message, data);
      else if (attribute.rta_type == RTA_PREFSRC && dataLength >= 4)
        result.Source = ReadAddress(message, data);
      at += Align(attribute.rta_len);
    }
    return result;
  }
  return std::nullopt;
}

std::optional<TRoute> LookupRoute(net::TIPv4 address) {
  const TFileDescriptor socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
  if (!socket.IsValid())
    return std::nullopt;
  const std::uint32_t sequence = 1;
  const auto request = BuildRouteRequest(address, sequence);
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::sendto(socket.Get(), request.data(), request.size(), 0,
               reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) < 0)
    return std::nullopt;
  const TDeadline deadline{std::chrono::milliseconds(200)};
  std::array<std::uint8_t, 8192> buffer{};
  while (!deadline.Passed()) {
    pollfd waiter{socket.Get(), POLLIN, 0};
    const int ready = ::poll(&waiter, 1, deadline.RemainingMs());
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready <= 0)
      return std::nullopt;
    const ssize_t received = ::recv(socket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (received <= 0)
      continue;
    return ParseRouteReply(
        std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(received)), sequence);
  }
  return std::nullopt;
}

} // namespace ostrel::platform::linux_os
