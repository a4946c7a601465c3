#include "core/probes/Ping.h"

namespace ostrel::probes {

std::int32_t PingHost(net::TIPv4 address, std::uint8_t ttl, std::uint8_t retries,
                      std::uint32_t timeoutMs, os::IIcmpEcho& icmp,
                      const os::TCancelCounter* cancel) {
  if (!icmp.IsAvailable())
    return -1;
  const unsigned tries = retries == 0 ? 1U : retries;
  std::uint64_t sum = 0;
  std::uint64_t successes = 0;
  // No early exit after a success: every attempt counts toward the mean.
  for (unsigned attempt = 0; attempt < tries && !os::IsCancelled(cancel); ++attempt) {
    const os::TEchoReply reply = icmp.Echo(address, ttl, timeoutMs, cancel);
    if (reply.Replied && reply.Status == 0) {
      sum += reply.RoundTripMs;
      ++successes;
    }
  }
  return MeanRoundTrip(sum, successes);
}

std::int32_t MeanRoundTrip(std::uint64_t sum, std::uint64_t count) {
  if (count == 0)
    return -1;
  // Integer form of rounding sum / count to the nearest, halves to even.
  std::uint64_t mean = sum / count;
  const std::uint64_t twiceRest = 2 * (sum % count);
  if (twiceRest > count || (twiceRest == count && mean % 2 == 1))
    ++mean;
  return static_cast<std::int32_t>(mean);
}

} // namespace ostrel::probes
