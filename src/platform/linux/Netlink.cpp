#include "platform/linux/Netlink.h"

#include "platform/linux/Deadline.h"
#include "platform/linux/FileDescriptor.h"

#include <net/if.h>
#include <net/if_arp.h>
#include <poll.h>
#include <sys/socket.h>

// After <net/if.h>, so that it leaves out what glibc declares already.
#include <linux/if.h>
#include <linux/if_link.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <array>
#include <cerrno>
#include <string>

namespace ostrel::platform::linux_os {

namespace {

// GRE over IPv6: the kernel's link type, which glibc's <net/if_arp.h> does not name. The kernel's
// own header cannot be used beside glibc's socket headers.
constexpr std::uint16_t kLinkTypeIp6Gre = 823;

std::string ReadString(TBytes data) {
  std::string text(reinterpret_cast<const char*>(data.data()), data.size());
  if (const auto end = text.find('\0'); end != std::string::npos)
    text.resize(end);
  return text;
}

template <typename T> std::optional<T> ReadValue(TBytes data) {
  if (data.size() < sizeof(T))
    return std::nullopt;
  return ReadStruct<T>(data, 0);
}

std::vector<std::uint8_t> ToVector(TBytes data) {
  return {data.begin(), data.end()};
}

// The payload of a message of the given type whose family header has the given size; empty
// when the message is shorter.
std::optional<nlmsghdr> HeaderOf(TBytes message, std::uint16_t type, std::size_t familyHeader) {
  if (message.size() < sizeof(nlmsghdr))
    return std::nullopt;
  const auto header = ReadStruct<nlmsghdr>(message, 0);
  if (header.nlmsg_type != type || header.nlmsg_len > message.size() ||
      header.nlmsg_len < sizeof(nlmsghdr) + familyHeader)
    return std::nullopt;
  return header;
}

constexpr std::size_t kPayload = NetlinkAlign(sizeof(nlmsghdr));

os::TLinkOperState OperStateOf(std::uint8_t state) {
  switch (state) {
  case IF_OPER_UP:
    return os::TLinkOperState::Up;
  case IF_OPER_DORMANT:
    return os::TLinkOperState::Dormant;
  case IF_OPER_DOWN:
  case IF_OPER_LOWERLAYERDOWN:
  case IF_OPER_NOTPRESENT:
    return os::TLinkOperState::Down;
  default:
    return os::TLinkOperState::Unknown;
  }
}

} // namespace

bool ForEachAttribute(TBytes message, std::size_t at,
                      const std::function<void(std::uint16_t type, TBytes data)>& visit) {
  while (message.size() >= at + sizeof(rtattr)) {
    const auto attribute = ReadStruct<rtattr>(message, at);
    if (attribute.rta_len < sizeof(rtattr) || attribute.rta_len > message.size() - at)
      return false;
    visit(static_cast<std::uint16_t>(attribute.rta_type & NLA_TYPE_MASK),
          message.subspan(at + sizeof(rtattr), attribute.rta_len - sizeof(rtattr)));
    at += NetlinkAlign(attribute.rta_len);
  }
  return true;
}

TNetlinkBatch SplitNetlinkMessages(TBytes buffer, std::uint32_t sequence) {
  TNetlinkBatch batch;
  std::size_t offset = 0;
  while (buffer.size() - offset >= sizeof(nlmsghdr)) {
    const auto header = ReadStruct<nlmsghdr>(buffer, offset);
    if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > buffer.size() - offset) {
      batch.Malformed = true;
      return batch;
    }
    const TBytes message = buffer.subspan(offset, header.nlmsg_len);
    offset += std::min(NetlinkAlign(header.nlmsg_len), buffer.size() - offset);
    if (header.nlmsg_seq != sequence)
      continue;
    if (header.nlmsg_type == NLMSG_DONE) {
      batch.Done = true;
      return batch;
    }
    if (header.nlmsg_type == NLMSG_ERROR) {
      batch.Done = true;
      if (message.size() >= kPayload + sizeof(nlmsgerr))
        batch.Error = ReadStruct<nlmsgerr>(message, kPayload).error;
      else
        batch.Malformed = true;
      return batch;
    }
    batch.Messages.push_back(message);
    if ((header.nlmsg_flags & NLM_F_MULTI) == 0) {
      batch.Done = true;
      return batch;
    }
  }
  if (offset != buffer.size())
    batch.Malformed = true;
  return batch;
}

std::vector<std::uint8_t> BuildDumpRequest(std::uint16_t type, std::uint8_t family,
                                           std::uint32_t sequence) {
  // Every rtnetlink family header starts with the family byte; rtmsg is the largest we send.
  const std::size_t familyHeader = type == RTM_GETLINK    ? sizeof(ifinfomsg)
                                   : type == RTM_GETADDR  ? sizeof(ifaddrmsg)
                                   : type == RTM_GETNEIGH ? sizeof(ndmsg)
                                                          : sizeof(rtmsg);
  const std::size_t total = kPayload + NetlinkAlign(familyHeader);
  std::vector<std::uint8_t> request(total, 0);
  nlmsghdr header{};
  header.nlmsg_len = static_cast<std::uint32_t>(total);
  header.nlmsg_type = type;
  header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  header.nlmsg_seq = sequence;
  std::memcpy(request.data(), &header, sizeof header);
  request[kPayload] = family;
  return request;
}

std::vector<std::uint8_t> BuildLinkRequest(std::uint32_t interfaceIndex, std::uint32_t sequence) {
  const std::size_t total = kPayload + NetlinkAlign(sizeof(ifinfomsg));
  std::vector<std::uint8_t> request(total, 0);
  nlmsghdr header{};
  header.nlmsg_len = static_cast<std::uint32_t>(total);
  header.nlmsg_type = RTM_GETLINK;
  header.nlmsg_flags = NLM_F_REQUEST;
  header.nlmsg_seq = sequence;
  std::memcpy(request.data(), &header, sizeof header);
  ifinfomsg link{};
  link.ifi_family = AF_UNSPEC;
  link.ifi_index = static_cast<int>(interfaceIndex);
  std::memcpy(request.data() + kPayload, &link, sizeof link);
  return request;
}

std::optional<os::TOsLink> ParseLinkMessage(TBytes message) {
  if (!HeaderOf(message, RTM_NEWLINK, sizeof(ifinfomsg)))
    return std::nullopt;
  const auto info = ReadStruct<ifinfomsg>(message, kPayload);
  os::TOsLink link;
  link.Index = static_cast<std::uint32_t>(info.ifi_index);
  link.AdminUp = (info.ifi_flags & IFF_UP) != 0;
  link.Carrier = (info.ifi_flags & IFF_RUNNING) != 0;
  link.Loopback = (info.ifi_flags & IFF_LOOPBACK) != 0 || info.ifi_type == ARPHRD_LOOPBACK;
  link.IfType = IfTypeFromLinkType(info.ifi_type, false);
  bool haveStats64 = false;
  std::string altName;
  const bool whole = ForEachAttribute(
      message, kPayload + NetlinkAlign(sizeof(ifinfomsg)), [&](std::uint16_t type, TBytes data) {
        switch (type) {
        case IFLA_IFNAME:
          link.Name = ReadString(data);
          break;
        case IFLA_IFALIAS:
          link.Alias = ReadString(data);
          break;
        case IFLA_ADDRESS:
          link.Mac = ToVector(data);
          break;
        case IFLA_MTU:
          link.Mtu = ReadValue<std::uint32_t>(data).value_or(0);
          break;
        case IFLA_OPERSTATE:
          link.OperState = OperStateOf(ReadValue<std::uint8_t>(data).value_or(IF_OPER_UNKNOWN));
          break;
        case IFLA_CARRIER:
          link.Carrier = ReadValue<std::uint8_t>(data).value_or(0) != 0;
          break;
        case IFLA_STATS64:
          if (const auto stats = ReadValue<rtnl_link_stats64>(data)) {
            link.ReceivedBytes = stats->rx_bytes;
            link.SentBytes = stats->tx_bytes;
            haveStats64 = true;
          }
          break;
        case IFLA_STATS:
          if (const auto stats = ReadValue<rtnl_link_stats>(data); stats && !haveStats64) {
            link.ReceivedBytes = stats->rx_bytes;
            link.SentBytes = stats->tx_bytes;
          }
          break;
        case IFLA_LINKINFO:
          ForEachAttribute(data, 0, [&](std::uint16_t inner, TBytes value) {
            if (inner == IFLA_INFO_KIND)
              link.Driver = ReadString(value);
          });
          break;
        case IFLA_PROP_LIST:
          ForEachAttribute(data, 0, [&](std::uint16_t inner, TBytes value) {
            if (inner == IFLA_ALT_IFNAME && altName.empty())
              altName = ReadString(value);
          });
          break;
        default:
          break;
        }
      });
  if (!whole || link.Name.empty())
    return std::nullopt;
  if (link.Alias.empty())
    link.Alias = altName;
  return link;
}

std::optional<os::TOsAddress> ParseAddressMessage(TBytes message) {
  if (!HeaderOf(message, RTM_NEWADDR, sizeof(ifaddrmsg)))
    return std::nullopt;
  const auto info = ReadStruct<ifaddrmsg>(message, kPayload);
  if (info.ifa_family != AF_INET && info.ifa_family != AF_INET6)
    return std::nullopt;
  os::TOsAddress address;
  address.InterfaceIndex = info.ifa_index;
  address.IPv6 = info.ifa_family == AF_INET6;
  address.PrefixLength = info.ifa_prefixlen;
  address.LinkLocalScope = info.ifa_scope == RT_SCOPE_LINK;
  std::uint32_t flags = info.ifa_flags;
  std::vector<std::uint8_t> local;
  std::vector<std::uint8_t> peer;
  const bool whole = ForEachAttribute(message, kPayload + NetlinkAlign(sizeof(ifaddrmsg)),
                                      [&](std::uint16_t type, TBytes data) {
                                        if (type == IFA_LOCAL)
                                          local = ToVector(data);
                                        else if (type == IFA_ADDRESS)
                                          peer = ToVector(data);
                                        else if (type == IFA_FLAGS)
                                          flags = ReadValue<std::uint32_t>(data).value_or(flags);
                                      });
  // On a point-to-point link IFA_ADDRESS is the far end; IFA_LOCAL is ours.
  address.Bytes = local.empty() ? peer : local;
  const std::size_t expected = address.IPv6 ? 16 : 4;
  if (!whole || address.Bytes.size() != expected)
    return std::nullopt;
  address.Permanent = (flags & IFA_F_PERMANENT) != 0;
  // The kernel gives the same bit two meanings.
  address.Secondary = !address.IPv6 && (flags & IFA_F_SECONDARY) != 0;
  address.Temporary = address.IPv6 && (flags & IFA_F_TEMPORARY) != 0;
  return address;
}

std::optional<os::TOsRoute> ParseRouteMessage(TBytes message) {
  if (!HeaderOf(message, RTM_NEWROUTE, sizeof(rtmsg)))
    return std::nullopt;
  const auto info = ReadStruct<rtmsg>(message, kPayload);
  if ((info.rtm_family != AF_INET && info.rtm_family != AF_INET6) || info.rtm_type != RTN_UNICAST)
    return std::nullopt;
  os::TOsRoute route;
  route.IPv6 = info.rtm_family == AF_INET6;
  route.PrefixLength = info.rtm_dst_len;
  std::uint32_t table = info.rtm_table;
  const bool whole = ForEachAttribute(
      message, kPayload + NetlinkAlign(sizeof(rtmsg)), [&](std::uint16_t type, TBytes data) {
        if (type == RTA_DST)
          route.Destination = ToVector(data);
        else if (type == RTA_GATEWAY)
          route.Gateway = ToVector(data);
        else if (type == RTA_OIF)
          route.OutputInterface = ReadValue<std::uint32_t>(data).value_or(0);
        else if (type == RTA_TABLE)
          table = ReadValue<std::uint32_t>(data).value_or(table);
      });
  if (!whole || table != RT_TABLE_MAIN)
    return std::nullopt;
  return route;
}

std::optional<os::TOsNeighbour> ParseNeighbourMessage(TBytes message) {
  if (!HeaderOf(message, RTM_NEWNEIGH, sizeof(ndmsg)))
    return std::nullopt;
  const auto info = ReadStruct<ndmsg>(message, kPayload);
  if (info.ndm_family != AF_INET)
    return std::nullopt;
  os::TOsNeighbour neighbour;
  neighbour.InterfaceIndex = static_cast<std::uint32_t>(info.ndm_ifindex);
  const bool whole = ForEachAttribute(message, kPayload + NetlinkAlign(sizeof(ndmsg)),
                                      [&](std::uint16_t type, TBytes data) {
                                        if (type == NDA_DST)
                                          neighbour.Address = ToVector(data);
                                        else if (type == NDA_LLADDR)
                                          neighbour.Mac = ToVector(data);
                                      });
  if (!whole || neighbour.Address.size() != 4)
    return std::nullopt;
  const std::uint16_t state = info.ndm_state;
  if ((state & (NUD_PERMANENT | NUD_NOARP)) != 0)
    neighbour.Kind = os::TNeighbourKind::Static;
  else if ((state & (NUD_INCOMPLETE | NUD_FAILED)) != 0)
    neighbour.Kind = os::TNeighbourKind::Invalid;
  else if ((state & (NUD_REACHABLE | NUD_STALE | NUD_DELAY | NUD_PROBE)) != 0)
    neighbour.Kind = os::TNeighbourKind::Dynamic;
  else
    neighbour.Kind = os::TNeighbourKind::Other;
  return neighbour;
}

bool IsConfigurationChange(TBytes datagram) {
  // Notifications carry sequence number 0.
  const TNetlinkBatch batch = SplitNetlinkMessages(datagram, 0);
  if (batch.Malformed)
    return true;
  for (const TBytes message : batch.Messages) {
    if (!HeaderOf(message, RTM_NEWLINK, sizeof(ifinfomsg)))
      return true;
    bool wireless = false;
    ForEachAttribute(
        message, kPayload + NetlinkAlign(sizeof(ifinfomsg)),
        [&wireless](std::uint16_t type, TBytes) { wireless |= type == IFLA_WIRELESS; });
    if (!wireless)
      return true;
  }
  return false;
}

std::uint32_t IfTypeFromLinkType(std::uint16_t linkType, bool wireless) {
  switch (linkType) {
  case ARPHRD_ETHER:
    return wireless ? 71U : 6U;
  case ARPHRD_IEEE802_TR:
    return 9;
  case ARPHRD_FDDI:
    return 15;
  case ARPHRD_PPP:
    return 23;
  case ARPHRD_LOOPBACK:
    return 24;
  case ARPHRD_ATM:
    return 37;
  case ARPHRD_IEEE80211:
  case ARPHRD_IEEE80211_RADIOTAP:
    return 71;
  case ARPHRD_TUNNEL:
  case ARPHRD_TUNNEL6:
  case ARPHRD_SIT:
  case ARPHRD_IPGRE:
  case kLinkTypeIp6Gre:
  case ARPHRD_NONE: // tun and WireGuard devices
    return 131;
  case ARPHRD_IEEE1394:
    return 144;
  default:
    return 1;
  }
}

std::optional<std::vector<std::vector<std::uint8_t>>>
RunNetlinkRequest(const std::vector<std::uint8_t>& request, std::uint32_t sequence,
                  std::chrono::milliseconds timeout) {
  const TFileDescriptor socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
  if (!socket.IsValid())
    return std::nullopt;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::sendto(socket.Get(), request.data(), request.size(), 0,
               reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) < 0)
    return std::nullopt;
  const TDeadline deadline{timeout};
  std::vector<std::vector<std::uint8_t>> messages;
  // Large enough for one kernel dump part (it sends at most a page-sized skb, or 32 KiB).
  std::vector<std::uint8_t> buffer(64 * 1024);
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
    const TNetlinkBatch batch =
        SplitNetlinkMessages(TBytes(buffer.data(), static_cast<std::size_t>(received)), sequence);
    if (batch.Malformed || batch.Error != 0)
      return std::nullopt;
    for (const TBytes message : batch.Messages)
      messages.emplace_back(message.begin(), message.end());
    if (batch.Done)
      return messages;
  }
  return std::nullopt;
}

} // namespace ostrel::platform::linux_os
