#pragma once

#include "core/os/SnmpTransport.h"
#include "core/remote/SnmpQuery.h"

#include <memory>

namespace ostrel::platform::linux_os {

// SNMP over a UDP socket of its own for every exchange, connected to the agent's address and
// port: the kernel then delivers only that peer's datagrams, and an ICMP "port unreachable"
// (a host without an agent) ends the wait at once. Exchanges share nothing, so any number of
// them wait side by side. The request goes out once more at half the wait when nothing that
// `accept` takes has come by then (a lost datagram costs half a wait, not the answer); both
// copies carry the same request id, so either reply ends the exchange.
class TUdpSnmpTransport final : public os::ISnmpTransport {
public:
  // Datagrams longer than this (the largest UDP payload over IPv4) are never read whole.
  static constexpr std::size_t kMaxDatagram = 65507;

  std::vector<std::uint8_t>
  Exchange(net::TIPv4 address, std::uint16_t port, const std::vector<std::uint8_t>& request,
           const std::function<bool(std::span<const std::uint8_t>)>& accept,
           std::chrono::milliseconds wait) override;
};

// The SNMP query of this system, owning its transport, with the standard 5000 ms wait unless
// told otherwise.
[[nodiscard]] std::unique_ptr<remote::TSnmpQuery>
MakeSnmpQuery(std::chrono::milliseconds wait = remote::kSnmpWait);

} // namespace ostrel::platform::linux_os
