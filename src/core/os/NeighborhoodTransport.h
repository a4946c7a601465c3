#pragma once

#include "core/Error.h"
#include "core/net/IPv4.h"
#include "core/os/Cancel.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::os {

// Where a discovery datagram goes: a multicast group, or the interface's IPv4 broadcast address.
struct TDiscoveryQuery {
  std::string Interface;           // the only interface the query may leave through
  std::optional<net::TIPv4> Group; // multicast group; none: the interface's broadcast address
  std::uint16_t Port = 0;
  std::vector<std::uint8_t> Payload;
  std::chrono::milliseconds Listen{2000}; // how long answers are collected
  int Sends = 1;                          // copies sent, spread over the first half of Listen
  const TCancelCounter* Cancel = nullptr;
};

// One IPv4 network of an interface: its address and mask.
struct TInterfaceNetwork {
  net::TIPv4 Address;
  net::TIPv4 Mask;
  [[nodiscard]] bool Contains(net::TIPv4 address) const {
    return ((address.Value ^ Address.Value) & Mask.Value) == 0;
  }
};

struct TDiscoveryAnswer {
  net::TIPv4 From;
  std::vector<std::uint8_t> Bytes;
};

// Raised when a query cannot be sent at all (no such interface, no IPv4 address on it).
class EDiscoveryError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

// Sends discovery queries on one chosen interface and collects the unicast answers that come
// back to the sending socket. Thread-safe; every call ends within its Listen time (or soon after
// a cancel), and the number of answers kept is bounded.
class INeighborhoodTransport {
public:
  static constexpr std::size_t kMaxAnswers = 4096;
  static constexpr std::size_t kMaxFetchBytes = 256 * 1024;

  virtual ~INeighborhoodTransport() = default;
  virtual std::vector<TDiscoveryAnswer> Collect(const TDiscoveryQuery& query) = 0;
  // The IPv4 networks of the interface: the only addresses an answer may send us to. Raises
  // EDiscoveryError when there is no such interface or it has no IPv4 address.
  virtual std::vector<TInterfaceNetwork> Networks(const std::string& interface) = 0;
  // One request over TCP to a host that answered (a device-description or metadata request):
  // sends the bytes, reads until the peer closes, at most kMaxFetchBytes. Empty on any failure.
  virtual std::optional<std::string> Fetch(net::TIPv4 address, std::uint16_t port,
                                           const std::string& request,
                                           std::chrono::milliseconds timeout,
                                           const TCancelCounter* cancel) = 0;
};

} // namespace ostrel::os
