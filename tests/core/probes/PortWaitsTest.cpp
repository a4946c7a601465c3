#include "core/probes/PortWaits.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel::probes {
namespace {

using std::chrono::milliseconds;

TEST(PortWaitsTest, ConnectWaitsOneRetransmissionAndAFewRoundTrips) {
  struct TCase {
    std::int64_t RoundTripMs;
    milliseconds Ceiling;
    milliseconds Wait;
  };
  const std::vector<TCase> cases = {
      {-1, milliseconds(5000), milliseconds(5000)}, // unknown: the full time-out, as before
      {0, milliseconds(5000), milliseconds(1100)},  // a LAN: the kernel's retransmission + slack
      {2, milliseconds(5000), milliseconds(1108)},
      {200, milliseconds(5000), milliseconds(1900)},  // netem 200 ms: four trips more
      {1500, milliseconds(5000), milliseconds(5000)}, // never later than the ceiling
      {std::int64_t{1} << 60, milliseconds(5000), milliseconds(5000)}, // no overflow
      {0, milliseconds(1000), milliseconds(1000)}, // a shorter user time-out still wins
      {0, milliseconds(-5), milliseconds(0)},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.RoundTripMs);
    EXPECT_EQ(ConnectWait(testCase.RoundTripMs, testCase.Ceiling), testCase.Wait);
    // Never before the retransmitted SYN could have been answered, unless the ceiling says so.
    if (testCase.RoundTripMs >= 0 && testCase.Ceiling >= milliseconds(5000)) {
      EXPECT_GE(ConnectWait(testCase.RoundTripMs, testCase.Ceiling),
                kKernelSynRetransmit +
                    milliseconds(std::min<std::int64_t>(testCase.RoundTripMs, 1000)));
    }
  }
}

TEST(PortWaitsTest, SynAttemptsStayBetweenTheFloorAndTheCeiling) {
  struct TCase {
    std::int64_t RoundTripMs;
    milliseconds Ceiling;
    milliseconds Attempt;
  };
  const std::vector<TCase> cases = {
      {-1, milliseconds(5000), milliseconds(1000)},
      {0, milliseconds(5000), milliseconds(250)}, // the floor: answers a busy peer still gives
      {50, milliseconds(5000), milliseconds(300)},
      {200, milliseconds(5000), milliseconds(900)},
      {400, milliseconds(5000), milliseconds(1000)},
      {-1, milliseconds(1500), milliseconds(500)}, // all attempts within a short ceiling
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.RoundTripMs);
    const auto attempt = SynAttemptWait(testCase.RoundTripMs, testCase.Ceiling);
    EXPECT_EQ(attempt, testCase.Attempt);
    EXPECT_LE(attempt * kSynAttempts, testCase.Ceiling);
  }
}

} // namespace
} // namespace ostrel::probes
