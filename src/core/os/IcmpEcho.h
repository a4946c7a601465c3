#pragma once

#include "core/net/IPv4.h"
#include "core/os/Cancel.h"

#include <cstdint>

namespace ostrel::os {

// One echo attempt as the system saw it.
struct TEchoReply {
  bool Replied = false;          // an ICMP answer for this request came back in time
  std::uint32_t Status = 0;      // 0 = echo reply; otherwise the kind of error report received
  std::uint32_t RoundTripMs = 0; // valid when Replied and Status is 0
};

// Sends ICMP echo requests. Implementations are safe to call from many threads at once and
// keep each caller's replies apart.
class IIcmpEcho {
public:
  virtual ~IIcmpEcho() = default;
  // False when the process may open neither a ping socket nor a raw socket.
  [[nodiscard]] virtual bool IsAvailable() const = 0;
  // Sends one request with the fixed payload and waits for its answer at most timeoutMs, and no
  // longer than kCancelCheckInterval after `cancel` (may be null) turns non-zero.
  virtual TEchoReply Echo(net::TIPv4 address, std::uint8_t ttl, std::uint32_t timeoutMs,
                          const TCancelCounter* cancel) = 0;
};

} // namespace ostrel::os
