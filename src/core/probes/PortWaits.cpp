#include "core/probes/PortWaits.h"

#include <algorithm>

namespace ostrel::probes {

namespace {

// Four round trips, saturated so that no round trip overflows the sum.
std::chrono::milliseconds FourTrips(std::int64_t roundTripMs) {
  return std::chrono::milliseconds(std::min<std::int64_t>(roundTripMs, 3'600'000) * 4);
}

} // namespace

std::chrono::milliseconds ConnectWait(std::int64_t roundTripMs, std::chrono::milliseconds ceiling) {
  ceiling = std::max(ceiling, std::chrono::milliseconds(0));
  if (roundTripMs < 0)
    return ceiling;
  return std::min(ceiling, kKernelSynRetransmit + FourTrips(roundTripMs) + kWaitSlack);
}

std::chrono::milliseconds SynAttemptWait(std::int64_t roundTripMs,
                                         std::chrono::milliseconds ceiling) {
  ceiling = std::max(ceiling, std::chrono::milliseconds(0));
  const auto perAttempt = roundTripMs < 0 ? kSynAttemptUnknown
                                          : std::clamp(FourTrips(roundTripMs) + kWaitSlack,
                                                       kSynAttemptFloor, kSynAttemptUnknown);
  // The attempts together stay within the ceiling.
  return std::min(perAttempt, ceiling / kSynAttempts);
}

} // namespace ostrel::probes
