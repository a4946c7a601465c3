#pragma once

#include "core/os/SweepSockets.h"
#include "platform/linux/FileDescriptor.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace ostrel::platform::linux_os {

// The echo sweep socket: one ping socket when net.ipv4.ping_group_range allows it, else one raw
// socket (CAP_NET_RAW) that keeps to its own identifier. TTL 128 and the probes' payload, as
// TLinuxIcmpEcho sends them; the packets are made and read by the same IcmpPacket functions.
class TLinuxEchoSweepSocket final : public os::IEchoSweepSocket {
public:
  // Null when neither socket may be opened.
  static std::unique_ptr<TLinuxEchoSweepSocket> Open();

  bool Send(net::TIPv4 target, std::uint16_t sequence) override;
  std::optional<os::TSweepEchoAnswer> Receive(std::chrono::milliseconds wait) override;

private:
  TLinuxEchoSweepSocket(TFileDescriptor socket, bool raw, std::uint16_t identifier);
  std::optional<os::TSweepEchoAnswer> ReadErrorQueue();

  TFileDescriptor FSocket;
  bool FRaw = false;
  std::uint16_t FIdentifier = 0;
};

// The ARP sweep socket: one AF_PACKET socket (CAP_NET_RAW) for every Ethernet interface. It asks
// the kernel's routes which addresses are on a local link, and sends the requests that
// TLinuxArpRequester would send, without touching the kernel's neighbour table.
class TLinuxArpSweepSocket final : public os::IArpSweepSocket {
public:
  // Null without CAP_NET_RAW.
  static std::unique_ptr<TLinuxArpSweepSocket> Open();

  bool Covers(net::TIPv4 address) override;
  bool Send(net::TIPv4 target) override;
  std::optional<os::TSweepArpAnswer> Receive(std::chrono::milliseconds wait) override;

private:
  struct TLink {
    bool Ethernet = false;
    std::array<std::uint8_t, 6> Mac{};
  };
  struct TTarget {
    std::uint32_t Interface = 0;
    net::TIPv4 Source;
  };
  explicit TLinuxArpSweepSocket(TFileDescriptor socket) : FSocket(std::move(socket)) {}
  const TLink& LinkOf(std::uint32_t interface);

  TFileDescriptor FSocket;
  // Used by the sending thread only.
  std::unordered_map<std::uint32_t, TLink> FLinks;     // by interface index
  std::unordered_map<std::uint32_t, TTarget> FTargets; // by covered address
};

// The node-status sweep socket: one unconnected UDP socket; an ICMP "port unreachable" comes
// back through the socket's error queue and names the host.
class TUdpNodeStatusSweepSocket final : public os::INodeStatusSweepSocket {
public:
  // PORT is the name service's port, 137; tests give another.
  static std::unique_ptr<TUdpNodeStatusSweepSocket> Open(std::uint16_t port = 137);

  bool Send(net::TIPv4 target, const std::vector<std::uint8_t>& request) override;
  std::optional<os::TSweepDatagram> Receive(std::chrono::milliseconds wait) override;

private:
  TUdpNodeStatusSweepSocket(TFileDescriptor socket, std::uint16_t port)
      : FSocket(std::move(socket)), FPort(port) {}

  TFileDescriptor FSocket;
  std::uint16_t FPort;
};

// The sweep sockets this process may open.
[[nodiscard]] os::TSweepSockets OpenSweepSockets();

} // namespace ostrel::platform::linux_os
