#pragma once

#include "core/os/SynSweepSocket.h"
#include "core/os/TcpConnector.h"
#include "platform/linux/FileDescriptor.h"

#include <memory>
#include <unordered_map>

namespace ostrel::platform::linux_os {

// The SYN sweep socket: one raw TCP socket (CAP_NET_RAW) that sends the SYNs made by
// probes::BuildSyn, and reads every TCP segment the host receives, keeping the SYN-ACKs and RSTs
// to its own source port. That port is held by a bound TCP socket that never connects or
// listens, so no other connection can use it and the system answers each SYN-ACK with RST.
class TLinuxSynSweepSocket final : public os::ISynSweepSocket {
public:
  // Null without CAP_NET_RAW.
  static std::unique_ptr<TLinuxSynSweepSocket> Open();

  bool Send(net::TIPv4 target, std::uint16_t port, std::uint32_t sequence) override;
  std::optional<os::TSynAnswer> Receive(std::chrono::milliseconds wait) override;
  [[nodiscard]] std::uint16_t SourcePort() const { return FSourcePort; }

private:
  TLinuxSynSweepSocket(TFileDescriptor raw, TFileDescriptor holder, std::uint16_t sourcePort)
      : FRaw(std::move(raw)), FHolder(std::move(holder)), FSourcePort(sourcePort) {}
  // The address this host sends to target from (the route's source); nullopt without a route.
  std::optional<net::TIPv4> SourceFor(net::TIPv4 target);

  TFileDescriptor FRaw;
  TFileDescriptor FHolder; // holds FSourcePort
  std::uint16_t FSourcePort = 0;
  std::unordered_map<std::uint32_t, std::uint32_t> FSources; // by target; the sending thread's
};

// The TCP connector of the probes and the explorer: a scan::TPortSweep that sweeps with SYNs
// where a raw socket can be had, and connects (TLinuxTcpConnector) where not.
[[nodiscard]] std::unique_ptr<os::ITcpConnector> MakeTcpConnector();

} // namespace ostrel::platform::linux_os
