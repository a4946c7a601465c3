#include "platform/linux/RouteLookup.h"

#include "platform/linux/Netlink.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <array>
#include <cstring>

namespace ostrel::platform::linux_os {

namespace {

net::TIPv4 ReadAddress(TBytes bytes) {
  return net::TIPv4::FromOctets(bytes[0], bytes[1], bytes[2], bytes[3]);
}

} // namespace

std::vector<std::uint8_t> BuildRouteRequest(net::TIPv4 address, std::uint32_t sequence) {
  const std::size_t attributeLength = sizeof(rtattr) + 4;
  const std::size_t total =
      sizeof(nlmsghdr) + NetlinkAlign(sizeof(rtmsg)) + NetlinkAlign(attributeLength);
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
  const std::size_t at = sizeof(nlmsghdr) + NetlinkAlign(sizeof(rtmsg));
  std::memcpy(request.data() + at, &attribute, sizeof attribute);
  const std::array<std::uint8_t, 4> bytes = {address.A(), address.B(), address.C(), address.D()};
  std::memcpy(request.data() + at + sizeof(rtattr), bytes.data(), bytes.size());
  return request;
}

std::optional<TRoute> ParseRouteReply(std::span<const std::uint8_t> reply, std::uint32_t sequence) {
  const TNetlinkBatch batch = SplitNetlinkMessages(reply, sequence);
  if (batch.Malformed || batch.Error != 0)
    return std::nullopt;
  for (const TBytes message : batch.Messages) {
    if (message.size() < sizeof(nlmsghdr) + sizeof(rtmsg) ||
        ReadStruct<nlmsghdr>(message, 0).nlmsg_type != RTM_NEWROUTE)
      continue;
    const auto route = ReadStruct<rtmsg>(message, sizeof(nlmsghdr));
    if (route.rtm_family != AF_INET)
      return std::nullopt;
    TRoute result;
    result.Type = route.rtm_type;
    const bool whole = ForEachAttribute(message, sizeof(nlmsghdr) + NetlinkAlign(sizeof(rtmsg)),
                                        [&result](std::uint16_t type, TBytes data) {
                                          if (data.size() < 4)
                                            return;
                                          if (type == RTA_OIF)
                                            result.OutputInterface =
                                                ReadStruct<std::uint32_t>(data, 0);
                                          else if (type == RTA_GATEWAY)
                                            result.Gateway = ReadAddress(data);
                                          else if (type == RTA_PREFSRC)
                                            result.Source = ReadAddress(data);
                                        });
    if (!whole)
      return std::nullopt;
    return result;
  }
  return std::nullopt;
}

std::optional<TRoute> LookupRoute(net::TIPv4 address) {
  const std::uint32_t sequence = 1;
  const auto messages = RunNetlinkRequest(BuildRouteRequest(address, sequence), sequence,
                                          std::chrono::milliseconds(200));
  if (!messages || messages->empty())
    return std::nullopt;
  return ParseRouteReply(messages->front(), sequence);
}

} // namespace ostrel::platform::linux_os
