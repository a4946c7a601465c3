#include "platform/linux/LinuxSynSweepSocket.h"

#include "core/probes/codecs/TcpSegment.h"
#include "core/scan/PortSweep.h"
#include "platform/linux/LinuxTcpConnector.h"
#include "platform/linux/PollWait.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>

namespace ostrel::platform::linux_os {

namespace {

// Room for the answers of a whole sweep that arrive while the reader is busy; the kernel caps it
// at net.core.rmem_max.
constexpr int kSynReceiveBuffer = 4 << 20;
// The headers are all the reader needs of a segment.
constexpr std::size_t kReadLength = 256;

sockaddr_in PeerAddress(std::uint32_t address, std::uint16_t port) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr.s_addr = net::HostToNetIPv4(address);
  return target;
}

} // namespace

std::unique_ptr<TLinuxSynSweepSocket> TLinuxSynSweepSocket::Open() {
  TFileDescriptor raw(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP));
  if (!raw.IsValid())
    return nullptr;
  const int size = kSynReceiveBuffer;
  (void)::setsockopt(raw.Get(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  TFileDescriptor holder(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
  if (!holder.IsValid())
    return nullptr;
  sockaddr_in any = PeerAddress(0, 0);
  socklen_t length = sizeof any;
  if (::bind(holder.Get(), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0 ||
      ::getsockname(holder.Get(), reinterpret_cast<sockaddr*>(&any), &length) != 0)
    return nullptr;
  return std::unique_ptr<TLinuxSynSweepSocket>(
      new TLinuxSynSweepSocket(std::move(raw), std::move(holder), ntohs(any.sin_port)));
}

std::optional<net::TIPv4> TLinuxSynSweepSocket::SourceFor(net::TIPv4 target) {
  if (const auto known = FSources.find(target.Value); known != FSources.end())
    return net::TIPv4{known->second};
  // A connected UDP socket sends nothing, but the system picks the route and its source.
  const TFileDescriptor probe(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP));
  sockaddr_in address = PeerAddress(target.Value, 9);
  socklen_t length = sizeof address;
  if (!probe.IsValid() ||
      ::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(probe.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return std::nullopt;
  const std::uint32_t source = ntohl(address.sin_addr.s_addr);
  FSources.emplace(target.Value, source);
  return net::TIPv4{source};
}

bool TLinuxSynSweepSocket::Send(net::TIPv4 target, std::uint16_t port, std::uint32_t sequence) {
  const auto source = SourceFor(target);
  if (!source)
    return false;
  const auto segment = probes::BuildSyn({*source, target, FSourcePort, port, sequence});
  const sockaddr_in address = PeerAddress(target.Value, 0);
  for (;;) {
    if (::sendto(FRaw.Get(), segment.data(), segment.size(), MSG_DONTWAIT,
                 reinterpret_cast<const sockaddr*>(&address), sizeof address) >= 0)
      return true;
    if (errno != EINTR)
      return false;
  }
}

std::optional<os::TSynAnswer> TLinuxSynSweepSocket::Receive(std::chrono::milliseconds wait) {
  const TDeadline deadline{wait};
  std::array<std::uint8_t, kReadLength> buffer{};
  for (;;) {
    const auto count = ::recv(FRaw.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (count < 0) {
      if (errno == EINTR)
        continue;
      if ((errno != EAGAIN && errno != EWOULDBLOCK) ||
          !WaitForDescriptor(FRaw.Get(), POLLIN, deadline))
        return std::nullopt;
      continue;
    }
    const auto segment =
        probes::ParseTcpDatagram(std::span(buffer.data(), static_cast<std::size_t>(count)));
    if (!segment || segment->ToPort != FSourcePort || (!segment->IsSynAck() && !segment->IsReset()))
      continue;
    return os::TSynAnswer{segment->From, segment->FromPort, segment->Acknowledgment,
                          segment->IsSynAck()};
  }
}

std::unique_ptr<os::ITcpConnector> MakeTcpConnector() {
  return std::make_unique<scan::TPortSweep>([] { return TLinuxSynSweepSocket::Open(); },
                                            std::make_unique<TLinuxTcpConnector>());
}

} // namespace ostrel::platform::linux_os
