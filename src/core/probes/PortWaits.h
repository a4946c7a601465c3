#pragma once

#include <chrono>
#include <cstdint>

namespace ostrel::probes {

// Waits that learn from the link: how long a port that has not answered is waited for before it
// counts as filtered (not open), from the host's round trip as its ARP reply, echo reply or
// first answering port measured it.
//
// The rule, for a round trip RTT:
//   connect (the kernel sends the SYN and retransmits it once after 1 s, then after 3 s more):
//     wait = min(ceiling, 1 s + 4 x RTT + 100 ms)
//   SYN sweep (we send the SYN and retransmit it ourselves):
//     one attempt waits clamp(4 x RTT + 100 ms, 250 ms, 1 s); the port is given up after
//     kSynAttempts attempts, never later than the ceiling.
// One RTT brings the answer to the retransmitted SYN, three more cover a slower path than the
// one measured (a busy host, a queue), and 100 ms covers scheduling here and in the peer. So a
// silent port is never given up before one retransmission could have been answered, and never
// later than the ceiling (the scan's 5 s). An unknown RTT (-1) waits the ceiling for connects
// and 1 s per attempt for the sweep. See bench/README.md for the measurements.
inline constexpr std::chrono::milliseconds kKernelSynRetransmit{1000};
inline constexpr std::chrono::milliseconds kWaitSlack{100};
inline constexpr std::chrono::milliseconds kSynAttemptFloor{250};
inline constexpr std::chrono::milliseconds kSynAttemptUnknown{1000};
// The first SYN and two retransmissions: with 5 % loss each way, one retransmission alone loses
// about 1 open port in 100, two lose about 1 in 1,000.
inline constexpr unsigned kSynAttempts = 3;

[[nodiscard]] std::chrono::milliseconds ConnectWait(std::int64_t roundTripMs,
                                                    std::chrono::milliseconds ceiling);
[[nodiscard]] std::chrono::milliseconds SynAttemptWait(std::int64_t roundTripMs,
                                                       std::chrono::milliseconds ceiling);

} // namespace ostrel::probes
