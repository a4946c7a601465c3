#include "core/probes/TcpPorts.h"

#include "ProbeFakes.h"

#include <gtest/gtest.h>

namespace ostrel::probes {
namespace {

TEST(TcpPortsTest, ListsOpenPortsAsWritten) {
  struct TCase {
    const char* Name;
    const char* List;
    std::vector<std::uint16_t> Open;
    const char* Expected;
    std::vector<std::uint16_t> Attempts;
  };
  const std::vector<TCase> cases = {
      {"only 3389 open", "139,3389", {3389}, "3389", {139, 3389}},
      {"blank splits", "80, 443", {80, 443}, "80,443", {80, 443}},
      {"bad items skipped", "0,x,200-100,22", {22}, "22", {22}},
      {"a range's open ports in decimal",
       "22,0078-0081",
       {22, 79, 81},
       "22,79,81",
       {22, 78, 79, 80, 81}},
      {"a port in a range and alone is listed for both", "3-5,4", {4}, "4,4", {3, 4, 5, 4}},
      {"item kept as written", "080", {80}, "080", {80}},
      {"empty list", "", {}, "", {}},
      {"nothing open", "1,2", {}, "", {1, 2}},
      {"out of range is closed without an attempt", "65536,70000,443", {4464, 443}, "443", {443}},
      {"order of the list, not of the answers", "443,22,80", {80, 443}, "443,80", {443, 22, 80}},
      {"repeated item probed and listed twice", "22,22", {22}, "22,22", {22, 22}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    ostrel::test::TFakeTcpConnector connector;
    connector.OpenPorts = testCase.Open;
    std::string ports = "stale";
    const bool anyOpen = ProbeTCPPorts("10.0.0.2", testCase.List, ports, connector);
    EXPECT_EQ(ports, testCase.Expected);
    EXPECT_EQ(anyOpen, !ports.empty());
    EXPECT_EQ(connector.Attempts, testCase.Attempts);
    // All ports of the host go to the connector in one call, so their waits overlap.
    EXPECT_EQ(connector.Batches.size(), testCase.Attempts.empty() ? 0U : 1U);
    for (const int timeout : connector.Timeouts) {
      EXPECT_EQ(timeout, kPortTimeoutSeconds);
    }
  }
}

TEST(TcpPortsTest, CancelEndsTheWaitAndKeepsWhatWasFound) {
  ostrel::test::TFakeTcpConnector connector;
  connector.OpenPorts = {21, 22, 23};
  connector.AnsweredBeforeCancel = {22};
  std::atomic<std::int64_t> cancel{1};
  std::string ports;
  EXPECT_TRUE(ProbeTCPPorts("10.0.0.2", "21,22,23", ports, connector, &cancel));
  EXPECT_EQ(connector.SeenCancel, &cancel);
  EXPECT_EQ(ports, "22");
}

TEST(TcpPortsTest, TheHostsRoundTripReachesTheConnector) {
  ostrel::test::TFakeTcpConnector connector;
  connector.OpenPorts = {22};
  std::string ports;
  EXPECT_TRUE(ProbeTCPPorts("10.0.0.2", "22,23", ports, connector, nullptr, 3));
  EXPECT_FALSE(ProbeTCPPorts("10.0.0.2", "24", ports, connector));
  EXPECT_EQ(connector.RoundTrips, (std::vector<std::int64_t>{3, -1}));
}

TEST(TcpPortsTest, BadAddressRaises) {
  ostrel::test::TFakeTcpConnector connector;
  EXPECT_THROW((void)IsPortOpen("10.0.0", 80, 5, connector), net::EIPv4Error);
  std::string ports;
  EXPECT_THROW(ProbeTCPPorts("10.0.0", "80", ports, connector), net::EIPv4Error);
  // Any item that reads as a number reads the address, even one past 65535.
  EXPECT_THROW(ProbeTCPPorts("10.0.0", "70000", ports, connector), net::EIPv4Error);
  EXPECT_FALSE(ProbeTCPPorts("10.0.0", "x,0", ports, connector));
  EXPECT_TRUE(connector.Attempts.empty());
}

TEST(TcpPortsTest, IsPortOpenPassesTimeoutThrough) {
  ostrel::test::TFakeTcpConnector connector;
  connector.OpenPorts = {8080};
  EXPECT_TRUE(IsPortOpen("127.0.0.1", 8080, -1, connector));
  EXPECT_FALSE(IsPortOpen("127.0.0.1", 0, 5, connector));
  EXPECT_EQ(connector.Timeouts, (std::vector<int>{-1}));
}

} // namespace
} // namespace ostrel::probes
