#include "platform/linux/LinuxSweepSockets.h"

#include "core/probes/Ping.h"
#include "platform/linux/CaresReverseNames.h"
#include "platform/linux/Deadline.h"
#include "platform/linux/IcmpPacket.h"
#include "platform/linux/LinuxArpRequester.h"
#include "platform/linux/RouteLookup.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <linux/rtnetlink.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>

namespace ostrel::platform::linux_os {

namespace {

constexpr std::uint8_t kTtl = 128;
// Room for the answers of a whole range that arrive while the reader is busy; the kernel caps
// it at net.core.rmem_max.
constexpr int kReceiveBuffer = 4 << 20;

sockaddr_in SocketAddress(net::TIPv4 address, unsigned short port = 0) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr.s_addr = net::HostToNetIPv4(address.Value);
  return target;
}

// Waits until the socket has something to read or the deadline passes; the poll events, 0 at
// the deadline.
short WaitReadable(int socket, const TDeadline& deadline) {
  for (;;) {
    pollfd waiter{socket, POLLIN, 0};
    const int ready = ::poll(&waiter, 1, deadline.RemainingMs());
    if (ready < 0 && errno == EINTR)
      continue;
    return ready > 0 ? waiter.revents : 0;
  }
}

// Sends one datagram without waiting. With IP_RECVERR, an ICMP error for an earlier datagram of
// an unconnected socket is queued for the reader and also left as the socket's pending error,
// which the next sendto returns instead of sending (Linux: sock_alloc_send_pskb). That call
// clears it while the report stays queued, so the datagram is sent again; a few rounds cover
// errors that arrive in between, and an error of this send itself repeats and ends the loop.
bool SendDatagram(int socket, std::span<const std::uint8_t> data, const void* target,
                  socklen_t targetLength) {
  constexpr int kAttempts = 8;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (::sendto(socket, data.data(), data.size(), MSG_DONTWAIT,
                 static_cast<const sockaddr*>(target), targetLength) >= 0)
      return true;
    switch (errno) {
    case EINTR:
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case EPROTO:
    case ENOPROTOOPT:
    case EMSGSIZE:
      continue;
    default:
      return false;
    }
  }
  return false;
}

void EnableErrorQueue(int socket) {
  const int on = 1;
  ::setsockopt(socket, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
}

// One report of the error queue: the ICMP type and code and whom the failed datagram was for.
struct TQueuedError {
  std::uint8_t Type = 0;
  std::uint8_t Code = 0;
  net::TIPv4 Target;
  std::vector<std::uint8_t> Sent; // the start of the datagram that failed
};

std::optional<TQueuedError> ReadQueuedError(int socket) {
  std::array<std::uint8_t, 512> control{};
  std::array<std::uint8_t, 64> data{};
  iovec part{data.data(), data.size()};
  sockaddr_in offender{};
  msghdr message{};
  message.msg_name = &offender;
  message.msg_namelen = sizeof offender;
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control.data();
  message.msg_controllen = control.size();
  const ssize_t received = ::recvmsg(socket, &message, MSG_ERRQUEUE | MSG_DONTWAIT);
  if (received < 0 || message.msg_namelen < sizeof offender)
    return std::nullopt;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
       header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != IPPROTO_IP || header->cmsg_type != IP_RECVERR)
      continue;
    sock_extended_err error{};
    std::memcpy(&error, CMSG_DATA(header), sizeof error);
    if (error.ee_origin != SO_EE_ORIGIN_ICMP)
      return std::nullopt;
    return TQueuedError{error.ee_type, error.ee_code, net::TIPv4{ntohl(offender.sin_addr.s_addr)},
                        std::vector<std::uint8_t>(data.begin(), data.begin() + received)};
  }
  return std::nullopt;
}

} // namespace

// ---- echo ----

TLinuxEchoSweepSocket::TLinuxEchoSweepSocket(TFileDescriptor socket, bool raw,
                                             std::uint16_t identifier)
    : FSocket(std::move(socket)), FRaw(raw), FIdentifier(identifier) {
  const int ttl = kTtl;
  ::setsockopt(FSocket.Get(), IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
  ::setsockopt(FSocket.Get(), SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
  if (!FRaw)
    EnableErrorQueue(FSocket.Get());
}

std::unique_ptr<TLinuxEchoSweepSocket> TLinuxEchoSweepSocket::Open() {
  TFileDescriptor ping(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
  if (ping.IsValid())
    return std::unique_ptr<TLinuxEchoSweepSocket>(
        new TLinuxEchoSweepSocket(std::move(ping), false, 0));
  TFileDescriptor raw(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
  if (!raw.IsValid())
    return nullptr;
  // Not the identifier of the single-host raw socket, whose reader drops other identifiers.
  const auto identifier = static_cast<std::uint16_t>((::getpid() & 0xFFFF) ^ 0x8000);
  return std::unique_ptr<TLinuxEchoSweepSocket>(
      new TLinuxEchoSweepSocket(std::move(raw), true, identifier));
}

bool TLinuxEchoSweepSocket::Send(net::TIPv4 target, std::uint16_t sequence) {
  const auto request = BuildEchoRequest(FIdentifier, sequence, probes::kIcmpPayload);
  const sockaddr_in address = SocketAddress(target);
  return SendDatagram(FSocket.Get(), request, &address, sizeof address);
}

std::optional<os::TSweepEchoAnswer> TLinuxEchoSweepSocket::ReadErrorQueue() {
  const auto error = ReadQueuedError(FSocket.Get());
  // The failed datagram is our echo request: its sequence is at bytes 6 and 7.
  if (!error || error->Sent.size() < 8 || error->Sent[0] != 8)
    return std::nullopt;
  const auto sequence = static_cast<std::uint16_t>((error->Sent[6] << 8) | error->Sent[7]);
  return os::TSweepEchoAnswer{error->Target, sequence, false};
}

std::optional<os::TSweepEchoAnswer> TLinuxEchoSweepSocket::Receive(std::chrono::milliseconds wait) {
  const TDeadline deadline{wait};
  std::array<std::uint8_t, 1500> buffer{};
  while (!deadline.Passed()) {
    const short events = WaitReadable(FSocket.Get(), deadline);
    if (events == 0)
      return std::nullopt;
    if (!FRaw && (events & POLLERR) != 0) {
      if (auto answer = ReadErrorQueue())
        return answer;
      continue;
    }
    sockaddr_in source{};
    socklen_t sourceLength = sizeof source;
    const ssize_t received = ::recvfrom(FSocket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT,
                                        reinterpret_cast<sockaddr*>(&source), &sourceLength);
    if (received <= 0 || sourceLength < sizeof source)
      continue;
    const std::span<const std::uint8_t> datagram(buffer.data(), static_cast<std::size_t>(received));
    const auto answer =
        FRaw ? ParseRawIcmp(datagram)
             : ParsePingSocketReply(datagram, net::TIPv4{ntohl(source.sin_addr.s_addr)});
    if (!answer || (FRaw && answer->Identifier != FIdentifier))
      continue;
    return os::TSweepEchoAnswer{answer->Peer, answer->Sequence, answer->IsEchoReply};
  }
  return std::nullopt;
}

// ---- ARP ----

std::unique_ptr<TLinuxArpSweepSocket> TLinuxArpSweepSocket::Open() {
  TFileDescriptor socket(::socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_ARP)));
  if (!socket.IsValid())
    return nullptr;
  ::setsockopt(socket.Get(), SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
  return std::unique_ptr<TLinuxArpSweepSocket>(new TLinuxArpSweepSocket(std::move(socket)));
}

const TLinuxArpSweepSocket::TLink& TLinuxArpSweepSocket::LinkOf(std::uint32_t interface) {
  const auto known = FLinks.find(interface);
  if (known != FLinks.end())
    return known->second;
  TLink link;
  ifreq request{};
  if (::if_indextoname(interface, request.ifr_name) != nullptr &&
      ::ioctl(FSocket.Get(), SIOCGIFHWADDR, &request) >= 0 &&
      request.ifr_hwaddr.sa_family == ARPHRD_ETHER) {
    link.Ethernet = true;
    std::memcpy(link.Mac.data(), request.ifr_hwaddr.sa_data, link.Mac.size());
  }
  return FLinks.emplace(interface, link).first->second;
}

bool TLinuxArpSweepSocket::Covers(net::TIPv4 address) {
  // The same test as TLinuxArpRequester: a unicast route straight onto an Ethernet link.
  const auto route = LookupRoute(address);
  if (!route || route->Type != RTN_UNICAST || route->Gateway || route->OutputInterface == 0 ||
      !LinkOf(route->OutputInterface).Ethernet)
    return false;
  FTargets[address.Value] = {route->OutputInterface, route->Source.value_or(net::TIPv4{})};
  return true;
}

bool TLinuxArpSweepSocket::Send(net::TIPv4 target) {
  const auto found = FTargets.find(target.Value);
  if (found == FTargets.end())
    return false;
  const TLink& own = LinkOf(found->second.Interface);
  sockaddr_ll link{};
  link.sll_family = AF_PACKET;
  link.sll_protocol = htons(ETH_P_ARP);
  link.sll_ifindex = static_cast<int>(found->second.Interface);
  link.sll_halen = 6;
  std::memset(link.sll_addr, 0xFF, 6);
  const auto packet = BuildArpRequest(own.Mac, found->second.Source, target);
  return SendDatagram(FSocket.Get(), packet, &link, sizeof link);
}

std::optional<os::TSweepArpAnswer> TLinuxArpSweepSocket::Receive(std::chrono::milliseconds wait) {
  const TDeadline deadline{wait};
  std::array<std::uint8_t, 256> buffer{};
  while (!deadline.Passed()) {
    if (WaitReadable(FSocket.Get(), deadline) == 0)
      return std::nullopt;
    const ssize_t received = ::recv(FSocket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (received < 28)
      continue;
    const std::span<const std::uint8_t> packet(buffer.data(), static_cast<std::size_t>(received));
    const auto sender = net::TIPv4::FromOctets(packet[14], packet[15], packet[16], packet[17]);
    const auto mac = ParseArpReply(packet, sender);
    if (!mac || mac->size() != 6)
      continue;
    os::TSweepArpAnswer answer;
    answer.Sender = sender;
    std::copy(mac->begin(), mac->end(), answer.Mac.begin());
    return answer;
  }
  return std::nullopt;
}

// ---- node status ----

std::unique_ptr<TUdpNodeStatusSweepSocket> TUdpNodeStatusSweepSocket::Open(std::uint16_t port) {
  TFileDescriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!socket.IsValid())
    return nullptr;
  EnableErrorQueue(socket.Get());
  ::setsockopt(socket.Get(), SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
  return std::unique_ptr<TUdpNodeStatusSweepSocket>(
      new TUdpNodeStatusSweepSocket(std::move(socket), port));
}

bool TUdpNodeStatusSweepSocket::Send(net::TIPv4 target, const std::vector<std::uint8_t>& request) {
  const sockaddr_in address = SocketAddress(target, FPort);
  return SendDatagram(FSocket.Get(), request, &address, sizeof address);
}

std::optional<os::TSweepDatagram>
TUdpNodeStatusSweepSocket::Receive(std::chrono::milliseconds wait) {
  const TDeadline deadline{wait};
  std::array<std::uint8_t, 1500> buffer{};
  while (!deadline.Passed()) {
    const short events = WaitReadable(FSocket.Get(), deadline);
    if (events == 0)
      return std::nullopt;
    if ((events & POLLERR) != 0) {
      const auto error = ReadQueuedError(FSocket.Get());
      // Destination unreachable, port unreachable: nobody listens on port 137 there.
      if (error && error->Type == 3 && error->Code == 3)
        return os::TSweepDatagram{error->Target, true, {}};
      continue;
    }
    sockaddr_in source{};
    socklen_t sourceLength = sizeof source;
    const ssize_t received = ::recvfrom(FSocket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT,
                                        reinterpret_cast<sockaddr*>(&source), &sourceLength);
    // Only the name service of the host answers, as with a socket connected to its port 137.
    if (received < 0 || sourceLength < sizeof source || ntohs(source.sin_port) != FPort)
      continue;
    return os::TSweepDatagram{net::TIPv4{ntohl(source.sin_addr.s_addr)}, false,
                              std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + received)};
  }
  return std::nullopt;
}

os::TSweepSockets OpenSweepSockets() {
  os::TSweepSockets sockets;
  sockets.Echo = TLinuxEchoSweepSocket::Open();
  sockets.Arp = TLinuxArpSweepSocket::Open();
  sockets.NodeStatus = TUdpNodeStatusSweepSocket::Open();
  sockets.Names = TCaresReverseNames::Open(TCaresReverseNames::SystemSettings());
  return sockets;
}

} // namespace ostrel::platform::linux_os
