#include "platform/linux/LinuxIcmpEcho.h"

#include "core/net/IPv4.h"
#include "core/probes/Ping.h"
#include "platform/linux/Deadline.h"
#include "platform/linux/IcmpPacket.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>

namespace ostrel::platform::linux_os {

namespace {

// Windows-style status texts are not kept; the numbers only say "failed, and why".
constexpr std::uint32_t kStatusUnreachable = 11003;
constexpr std::uint32_t kStatusTtlExpired = 11013;
constexpr std::uint32_t kStatusOtherError = 11050;

sockaddr_in SocketAddress(net::TIPv4 address) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr.s_addr = net::HostToNetIPv4(address.Value);
  return target;
}

std::uint32_t ErrorStatus(std::uint8_t type) {
  if (type == 3)
    return kStatusUnreachable;
  if (type == 11)
    return kStatusTtlExpired;
  return kStatusOtherError;
}

std::uint32_t ElapsedMs(std::chrono::steady_clock::time_point start) {
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
}

} // namespace

TLinuxIcmpEcho::TLinuxIcmpEcho(bool preferRaw)
    : FIdentifier(static_cast<std::uint16_t>(::getpid() & 0xFFFF)) {
  if (!preferRaw) {
    const TFileDescriptor probe(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (probe.IsValid()) {
      FMode = TIcmpMode::PingSocket;
      return;
    }
  }
  FRawSocket = TFileDescriptor(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
  if (FRawSocket.IsValid())
    FMode = TIcmpMode::RawSocket;
}

TLinuxIcmpEcho::~TLinuxIcmpEcho() {
  FStop = true;
  if (FReader.joinable())
    FReader.join();
}

os::TEchoReply TLinuxIcmpEcho::Echo(net::TIPv4 address, std::uint8_t ttl, std::uint32_t timeoutMs,
                                    const os::TCancelCounter* cancel) {
  switch (FMode) {
  case TIcmpMode::PingSocket:
    return EchoByPingSocket(address, ttl, timeoutMs, cancel);
  case TIcmpMode::RawSocket:
    return EchoByRawSocket(address, ttl, timeoutMs, cancel);
  case TIcmpMode::Unavailable:
    break;
  }
  return {};
}

os::TEchoReply TLinuxIcmpEcho::EchoByPingSocket(net::TIPv4 address, std::uint8_t ttl,
                                                std::uint32_t timeoutMs,
                                                const os::TCancelCounter* cancel) {
  const TDeadline deadline{std::chrono::milliseconds(timeoutMs)};
  const TFileDescriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
  if (!socket.IsValid())
    return {};
  const int ttlValue = ttl;
  const int on = 1;
  ::setsockopt(socket.Get(), IPPROTO_IP, IP_TTL, &ttlValue, sizeof ttlValue);
  // Error reports (unreachable, TTL expired) arrive on the error queue.
  ::setsockopt(socket.Get(), IPPROTO_IP, IP_RECVERR, &on, sizeof on);
  const auto sequence = static_cast<std::uint16_t>(FSequence.fetch_add(1) + 1);
  // The kernel puts the socket's own identifier in place of ours and checks the checksum.
  const auto request = BuildEchoRequest(0, sequence, probes::kIcmpPayload);
  const sockaddr_in target = SocketAddress(address);
  const auto start = std::chrono::steady_clock::now();
  if (::sendto(socket.Get(), request.data(), request.size(), 0,
               reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0)
    return {};
  std::array<std::uint8_t, 1500> buffer{};
  // The loop ends at the deadline whatever arrives: a flood of foreign datagrams or an error
  // queue that cannot be read keeps poll() ready, so the deadline is checked on every round.
  for (bool first = true; first || (!deadline.Passed() && !os::IsCancelled(cancel));
       first = false) {
    pollfd waiter{socket.Get(), POLLIN, 0};
    const int ready = ::poll(&waiter, 1, deadline.RemainingMs(os::kCancelCheckInterval));
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0)
      return {};
    if (ready == 0)
      continue;
    if ((waiter.revents & POLLERR) != 0) {
      std::array<std::uint8_t, 512> control{};
      msghdr message{};
      message.msg_control = control.data();
      message.msg_controllen = control.size();
      // The error report names the request's target in the offending packet's header.
      sockaddr_in offender{};
      message.msg_name = &offender;
      message.msg_namelen = sizeof offender;
      if (::recvmsg(socket.Get(), &message, MSG_ERRQUEUE | MSG_DONTWAIT) >= 0) {
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
             header = CMSG_NXTHDR(&message, header)) {
          if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_RECVERR) {
            const auto* error = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(header));
            if (error->ee_origin == SO_EE_ORIGIN_ICMP &&
                (message.msg_namelen < sizeof offender ||
                 offender.sin_addr.s_addr == target.sin_addr.s_addr))
              return {true, ErrorStatus(error->ee_type), 0};
          }
        }
      }
      continue;
    }
    // As on the raw path, only the host we asked may answer: the kernel matches replies to the
    // socket by identifier only, so a reply from another host with that identifier is dropped.
    sockaddr_in source{};
    socklen_t sourceLength = sizeof source;
    const ssize_t received = ::recvfrom(socket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT,
                                        reinterpret_cast<sockaddr*>(&source), &sourceLength);
    if (received < 0 || sourceLength < sizeof source || source.sin_family != AF_INET)
      continue;
    const net::TIPv4 sender{ntohl(source.sin_addr.s_addr)};
    const auto answer = ParsePingSocketReply(
        std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(received)), sender);
    if (AnswersRequest(answer, address, sequence))
      return {true, 0, ElapsedMs(start)};
  }
  return {};
}

os::TEchoReply TLinuxIcmpEcho::EchoByRawSocket(net::TIPv4 address, std::uint8_t ttl,
                                               std::uint32_t timeoutMs,
                                               const os::TCancelCounter* cancel) {
  const TDeadline deadline{std::chrono::milliseconds(timeoutMs)};
  std::uint16_t sequence = 0;
  {
    std::lock_guard lock(FLock);
    if (!FReaderStarted) {
      FReader = std::thread([this] { ReadRawReplies(); });
      FReaderStarted = true;
    }
    // Skip sequences still in use (a wrap-around while a slow attempt waits).
    do {
      sequence = static_cast<std::uint16_t>(FSequence.fetch_add(1) + 1);
    } while (FPending.count(sequence) != 0);
    FPending[sequence] = TPending{address, false, 0};
  }
  const auto request = BuildEchoRequest(FIdentifier, sequence, probes::kIcmpPayload);
  const sockaddr_in target = SocketAddress(address);
  const auto start = std::chrono::steady_clock::now();
  bool sent = false;
  {
    std::lock_guard sendLock(FSendLock);
    const int ttlValue = ttl;
    ::setsockopt(FRawSocket.Get(), IPPROTO_IP, IP_TTL, &ttlValue, sizeof ttlValue);
    sent = ::sendto(FRawSocket.Get(), request.data(), request.size(), 0,
                    reinterpret_cast<const sockaddr*>(&target), sizeof target) >= 0;
  }
  std::unique_lock lock(FLock);
  os::TEchoReply reply;
  bool answered = false;
  // In slices, so that Cancel is seen while the host stays silent.
  while (sent && !answered && !deadline.Passed() && !os::IsCancelled(cancel)) {
    const auto sliceEnd =
        std::min(deadline.End(), std::chrono::steady_clock::now() + os::kCancelCheckInterval);
    answered = FAnswered.wait_until(lock, sliceEnd, [&] { return FPending[sequence].Answered; });
  }
  if (answered) {
    reply.Replied = true;
    reply.Status = FPending[sequence].Status;
    reply.RoundTripMs = reply.Status == 0 ? ElapsedMs(start) : 0;
  }
  FPending.erase(sequence);
  return reply;
}

void TLinuxIcmpEcho::ReadRawReplies() {
  std::array<std::uint8_t, 1500> buffer{};
  while (!FStop) {
    // A short poll so that the destructor's stop request is seen promptly.
    pollfd waiter{FRawSocket.Get(), POLLIN, 0};
    if (::poll(&waiter, 1, 100) <= 0)
      continue;
    const ssize_t received = ::recv(FRawSocket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (received <= 0)
      continue;
    const auto answer = ParseRawIcmp(
        std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(received)));
    if (!answer || answer->Identifier != FIdentifier)
      continue;
    std::lock_guard lock(FLock);
    const auto pending = FPending.find(answer->Sequence);
    // Only the host we asked may answer (an error report names that host as its target).
    if (pending == FPending.end() || pending->second.Answered ||
        !AnswersRequest(answer, pending->second.Target, pending->first))
      continue;
    pending->second.Answered = true;
    pending->second.Status = answer->IsEchoReply ? 0 : ErrorStatus(answer->Type);
    FAnswered.notify_all();
  }
}

} // namespace ostrel::platform::linux_os
