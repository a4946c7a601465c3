#include "core/probes/Ping.h"

#include "ProbeFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <vector>

namespace ostrel::probes {
namespace {

const net::TIPv4 kHost = net::TIPv4::FromOctets(10, 0, 0, 5);

os::TEchoReply Answered(std::uint32_t ms) {
  return {true, 0, ms};
}
os::TEchoReply Failed(std::uint32_t status) {
  return {true, status, 0};
}
os::TEchoReply Silent() {
  return {};
}

TEST(PingTest, MeanOfAnsweredAttemptsRoundsHalfToEven) {
  struct TCase {
    const char* Name;
    std::uint8_t Retries;
    std::vector<os::TEchoReply> Replies;
    std::int32_t Expected;
    int ExpectedCalls;
  };
  const std::vector<TCase> cases = {
      {"three answers 10 11 14", 3, {Answered(10), Answered(11), Answered(14)}, 12, 3},
      {"1.5 rounds down to even", 2, {Answered(1), Answered(2)}, 2, 2},
      {"3.5 rounds up to even", 2, {Answered(3), Answered(4)}, 4, 2},
      {"2.5 rounds down to even", 2, {Answered(2), Answered(3)}, 2, 2},
      {"first times out then 5", 2, {Silent(), Answered(5)}, 5, 2},
      {"all silent", 3, {Silent(), Silent(), Silent()}, -1, 3},
      {"error report is a failure", 1, {Failed(11003)}, -1, 1},
      {"error report then answer", 2, {Failed(11003), Answered(7)}, 7, 2},
      {"under a millisecond is alive", 1, {Answered(0)}, 0, 1},
      {"retries 0 sends one echo", 0, {Answered(9), Answered(1)}, 9, 1},
      {"no early exit after success", 3, {Answered(4), Silent(), Silent()}, 4, 3},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    ostrel::test::TFakeIcmp icmp;
    icmp.Replies.assign(testCase.Replies.begin(), testCase.Replies.end());
    EXPECT_EQ(PingHost(kHost, 128, testCase.Retries, 1000, icmp), testCase.Expected);
    EXPECT_EQ(icmp.Calls, testCase.ExpectedCalls);
  }
}

TEST(PingTest, PassesTtlAndTimeoutUnchanged) {
  ostrel::test::TFakeIcmp icmp;
  icmp.Replies = {Answered(1)};
  EXPECT_EQ(PingHost(kHost, 64, 1, 750, icmp), 1);
  EXPECT_EQ(icmp.LastTtl, 64);
  EXPECT_EQ(icmp.LastTimeout, 750U);
}

TEST(PingTest, UnavailableIcmpGivesMinusOneAndIsToldOnce) {
  ostrel::test::TFakeIcmp icmp;
  icmp.Available = false;
  icmp.Replies = {Answered(1)};
  EXPECT_EQ(PingHost(kHost, 128, 3, 1000, icmp), -1);
  EXPECT_EQ(icmp.Calls, 0);

  TIcmpPermissionNotice notice;
  EXPECT_TRUE(notice.ShouldTell(icmp));
  EXPECT_FALSE(notice.ShouldTell(icmp));

  ostrel::test::TFakeIcmp working;
  TIcmpPermissionNotice quiet;
  EXPECT_FALSE(quiet.ShouldTell(working));
  EXPECT_NE(kIcmpUnavailableMessage.find("net.ipv4.ping_group_range"), std::string_view::npos);
  EXPECT_NE(kIcmpUnavailableMessage.find("setcap cap_net_raw+ep"), std::string_view::npos);
}

// The waits of a ping honour Cancel: the counter reaches every attempt's wait,
// and once it is set no further attempt starts.
TEST(PingTest, CancelReachesTheWaitAndStopsFurtherAttempts) {
  ostrel::test::TFakeIcmp icmp;
  std::atomic<std::int64_t> cancel{0};
  EXPECT_EQ(PingHost(kHost, 128, 3, 1000, icmp, &cancel), -1);
  EXPECT_EQ(icmp.Calls, 3);
  EXPECT_EQ(icmp.LastCancel, &cancel);

  ostrel::test::TFakeIcmp pressed;
  pressed.Replies = {{true, 0, 7}, {true, 0, 9}, {true, 0, 9}};
  pressed.OnEcho = [&] { cancel = 1; }; // Cancel pressed during the first attempt
  EXPECT_EQ(PingHost(kHost, 128, 10, 10000, pressed, &cancel), 7);
  EXPECT_EQ(pressed.Calls, 1) << "10 silent attempts of 10 s would keep Cancel waiting 100 s";
}

} // namespace
} // namespace ostrel::probes
