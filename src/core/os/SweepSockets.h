#pragma once

#include "core/net/IPv4.h"
#include "core/os/Cancel.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::os {

// One ICMP datagram about an echo request of the sweep socket.
struct TSweepEchoAnswer {
  net::TIPv4 Peer;            // echo reply: its sender; error report: the request's target
  std::uint16_t Sequence = 0; // of the request it answers
  bool IsReply = false;       // false: an error report (unreachable, time exceeded, ...)
};

// One socket that sends the echo requests of a whole range (TTL 128, the probes' payload) and
// reads every answer to them. Send and Receive may run on different threads.
class IEchoSweepSocket {
public:
  virtual ~IEchoSweepSocket() = default;
  // False when the request could not be handed to the system.
  virtual bool Send(net::TIPv4 target, std::uint16_t sequence) = 0;
  // The next answer to one of this socket's requests; nullopt after `wait` without one.
  virtual std::optional<TSweepEchoAnswer> Receive(std::chrono::milliseconds wait) = 0;
};

// One ARP reply: who answered, with which hardware address.
struct TSweepArpAnswer {
  net::TIPv4 Sender;
  std::array<std::uint8_t, 6> Mac{};
};

// One link-layer socket that sends ARP requests to the addresses of the local Ethernet links and
// reads the replies, without the kernel's neighbour table. Send and Receive may run on
// different threads; Covers only on the sending one.
class IArpSweepSocket {
public:
  virtual ~IArpSweepSocket() = default;
  // True when the address is on a local Ethernet link (not behind a gateway, not this machine's
  // own, not a broadcast address), so that a host there must answer ARP before anything else.
  virtual bool Covers(net::TIPv4 address) = 0;
  // False when the request could not be sent (an address that Covers did not accept included).
  virtual bool Send(net::TIPv4 target) = 0;
  virtual std::optional<TSweepArpAnswer> Receive(std::chrono::milliseconds wait) = 0;
};

// One datagram from UDP port 137 of a host, or that host's "port unreachable" report.
struct TSweepDatagram {
  net::TIPv4 Peer;
  bool Refused = false; // nobody listens there: no further datagram will come
  std::vector<std::uint8_t> Bytes;
};

// One UDP socket that sends the NetBIOS name-service requests of a range to port 137.
class INodeStatusSweepSocket {
public:
  virtual ~INodeStatusSweepSocket() = default;
  virtual bool Send(net::TIPv4 target, const std::vector<std::uint8_t>& request) = 0;
  virtual std::optional<TSweepDatagram> Receive(std::chrono::milliseconds wait) = 0;
};

// Looks the names of a whole range up with many lookups in flight (the hosts file and DNS PTR
// records), so that no scan task waits behind another's lookup. Thread-safe.
class IReverseNameSweep {
public:
  virtual ~IReverseNameSweep() = default;
  // Starts the lookups of the addresses in their order, at most ratePerSecond a second, and
  // returns at once.
  virtual void Begin(const std::vector<net::TIPv4>& addresses, std::uint32_t ratePerSecond) = 0;
  // The address's name once its lookup ended: empty when the address has no name. nullopt when
  // the sweep cannot tell (the lookup failed or timed out, the address is not in the sweep, the
  // wait was cancelled, or the system knows names from sources the sweep does not read): the
  // caller then asks the system resolver. An address whose turn has not come is looked up at once.
  virtual std::optional<std::string> Name(net::TIPv4 address, const TCancelCounter* cancel) = 0;
};

// The sockets of one range scan; each is null when this process may not open it.
struct TSweepSockets {
  std::unique_ptr<IEchoSweepSocket> Echo;
  std::unique_ptr<IArpSweepSocket> Arp;
  std::unique_ptr<INodeStatusSweepSocket> NodeStatus;
  std::unique_ptr<IReverseNameSweep> Names;
};

} // namespace ostrel::os
