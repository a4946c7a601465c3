// The shared sweeps under a range scan: each address gets the answer its own probes would give,
// a silent address on the link is never sent anything but ARP, and waits end at cancel.
#include "core/scan/Sweeps.h"

#include "FakeSweepNetwork.h"
#include "core/probes/NetBIOS.h"

#include <gtest/gtest.h>

#include <thread>

namespace ostrel::scan {
namespace {

using namespace std::chrono_literals;
using ostrel::test::TFakeSweepHost;

net::TIPv4 Lab(std::uint8_t last) {
  return net::TIPv4::FromOctets(192, 0, 2, last);
}

std::vector<net::TIPv4> LabRange(std::uint8_t first, std::uint8_t last) {
  std::vector<net::TIPv4> addresses;
  for (unsigned d = first; d <= last; ++d)
    addresses.push_back(Lab(static_cast<std::uint8_t>(d)));
  return addresses;
}

TSweepSettings FastSettings() {
  TSweepSettings settings;
  settings.RatePerSecond = 20000;
  settings.Echo = true;
  settings.EchoTimeoutMs = 150;
  settings.NodeStatus = true;
  settings.NodeStatusTimeout = 100ms;
  settings.ArpTimeout = 100ms;
  return settings;
}

TEST(SweepsTest, EachAddressGetsTheAnswersOfItsOwnProbes) {
  ostrel::test::TFakeSweepNetwork network;
  network.Hosts[Lab(10).Value] = {.AnswersArp = true, .AnswersEcho = true, .NetBIOSName = "PC10"};
  network.Hosts[Lab(11).Value] = {.AnswersArp = true}; // drops echo, no name service
  network.Hosts[Lab(12).Value] = {
      .AnswersArp = true, .AnswersEcho = true, .RefusesNodeStatus = true};
  network.Hosts[Lab(13).Value] = {.OnLink = false, .AnswersEcho = true}; // behind a router
  network.Hosts[Lab(14).Value] = {.OnLink = false};                      // off-link, silent
  network.Hosts[Lab(15).Value] = {
      .AnswersArp = true, .AnswersEcho = true, .NetBIOSName = "PC15", .WrongIdFirst = true};
  std::atomic<std::int64_t> cancel{0};
  TSweeps sweeps(network.Open(), LabRange(1, 40), FastSettings(), &cancel);

  struct TCase {
    std::uint8_t Host;
    bool Pinged;
    std::string Name;
    bool ArpAnswered;
    bool Silent;
  };
  const std::vector<TCase> cases = {
      {10, true, "PC10", true, false}, {11, false, "", true, false}, {12, true, "", true, false},
      {15, true, "PC15", true, false}, {20, false, "", false, true}, // nothing lives there
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(static_cast<int>(entry.Host));
    const net::TIPv4 address = Lab(entry.Host);
    const auto ping = sweeps.PingTime(address, &cancel);
    ASSERT_TRUE(ping.has_value());
    EXPECT_EQ(*ping >= 0, entry.Pinged);
    const auto status = sweeps.NodeStatus(address, &cancel);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(probes::ReadNetBIOSInfo(*status).MachineName, entry.Name);
    const auto arp = sweeps.Arp(address, &cancel);
    ASSERT_TRUE(arp.has_value());
    EXPECT_EQ(arp->Answered, entry.ArpAnswered);
    if (entry.ArpAnswered) {
      EXPECT_EQ(arp->Mac[5], entry.Host);
      EXPECT_GE(arp->RoundTripMs, 0);
    }
    EXPECT_EQ(sweeps.KnownSilent(address, &cancel), entry.Silent);
  }

  // Off the link: the echo sweep answers, ARP knows nothing, and nothing is "silent".
  EXPECT_GE(sweeps.PingTime(Lab(13), &cancel).value_or(-1), 0);
  EXPECT_EQ(sweeps.PingTime(Lab(14), &cancel), -1);
  EXPECT_FALSE(sweeps.Arp(Lab(13), &cancel).has_value());
  EXPECT_FALSE(sweeps.KnownSilent(Lab(14), &cancel));
  // An address outside the scan is left to the host's own probes.
  EXPECT_FALSE(sweeps.PingTime(Lab(200), &cancel).has_value());
  EXPECT_FALSE(sweeps.NodeStatus(Lab(200), &cancel).has_value());

  // A silent address on the link was asked by ARP (with its retry) and sent nothing else, so
  // the kernel never had to resolve it; off-link addresses are asked directly.
  const auto sent = network.Sent();
  EXPECT_EQ(sent.Arp.at(Lab(20).Value), 2);
  EXPECT_EQ(sent.Echo.count(Lab(20).Value), 0U);
  EXPECT_EQ(sent.NodeStatus.count(Lab(20).Value), 0U);
  EXPECT_EQ(sent.Arp.count(Lab(13).Value), 0U);
  EXPECT_EQ(sent.Echo.at(Lab(14).Value), 1);
  // A refused query is not asked again; an unanswered one is, up to its attempts.
  EXPECT_EQ(sent.NodeStatus.at(Lab(12).Value), 1);
  EXPECT_EQ(sent.NodeStatus.at(Lab(11).Value), 3);
}

TEST(SweepsTest, EveryEchoAttemptIsSentAndTheAnsweredOnesMakeTheMean) {
  ostrel::test::TFakeSweepNetwork network;
  // Answers only the second of three attempts; another host answers all of them.
  network.Hosts[Lab(1).Value] = {
      .OnLink = false, .AnswersEcho = true, .EchoAttempts = {2}, .Delay = 20ms};
  network.Hosts[Lab(2).Value] = {.OnLink = false, .AnswersEcho = true, .Delay = 20ms};
  network.Hosts[Lab(3).Value] = {.OnLink = false, .UnreachableEcho = true};
  auto settings = FastSettings();
  settings.EchoAttempts = 3;
  settings.NodeStatus = false;
  std::atomic<std::int64_t> cancel{0};
  TSweeps sweeps(network.Open(false), LabRange(1, 3), settings, &cancel);

  const auto partly = sweeps.PingTime(Lab(1), &cancel);
  const auto always = sweeps.PingTime(Lab(2), &cancel);
  ASSERT_TRUE(partly && always);
  EXPECT_GE(*partly, 20);
  EXPECT_LT(*partly, 150); // one answered attempt, not a time-out counted in
  EXPECT_GE(*always, 20);
  // An error report is an attempt that failed.
  EXPECT_EQ(sweeps.PingTime(Lab(3), &cancel), -1);
  const auto sent = network.Sent();
  for (const int host : {1, 2, 3})
    EXPECT_EQ(sent.Echo.at(Lab(static_cast<std::uint8_t>(host)).Value), 3) << host;
}

TEST(SweepsTest, RequestsArePacedToTheRate) {
  ostrel::test::TFakeSweepNetwork network;
  auto settings = FastSettings();
  settings.RatePerSecond = 1000;
  settings.Echo = false;
  settings.NodeStatus = false;
  settings.ArpAttempts = 1;
  std::atomic<std::int64_t> cancel{0};
  {
    TSweeps sweeps(network.Open(), LabRange(1, 101), settings, &cancel);
    EXPECT_TRUE(sweeps.KnownSilent(Lab(101), &cancel));
  }
  const auto sent = network.Sent();
  ASSERT_EQ(sent.Times.size(), 101U);
  // 100 gaps of 1 ms, with a few ms of catch-up allowed after a late wake-up.
  EXPECT_GE(sent.Times.back() - sent.Times.front(), 85ms);
}

TEST(SweepsTest, CancelEndsWaitsAndSending) {
  ostrel::test::TFakeSweepNetwork network;
  auto settings = FastSettings();
  settings.RatePerSecond = 50; // 254 addresses would take five seconds
  settings.EchoTimeoutMs = 5000;
  std::atomic<std::int64_t> cancel{0};
  TSweeps sweeps(network.Open(false), LabRange(1, 254), settings, &cancel);
  std::thread canceller([&] {
    std::this_thread::sleep_for(50ms);
    cancel = 1;
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(sweeps.PingTime(Lab(254), nullptr), -1);
  EXPECT_EQ(probes::ReadNetBIOSInfo(sweeps.NodeStatus(Lab(254), nullptr).value()).MachineName, "");
  canceller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  const auto sent = network.Sent();
  EXPECT_LT(sent.Echo.size(), 50U);
}

TEST(SweepsTest, WithoutArpAtMostABoundedNumberOfAddressesWaitAtOnce) {
  // Every address the kernel must resolve takes a neighbour-table entry until it gives up; a
  // range asked all at once would overflow the table and lose live hosts.
  ostrel::test::TFakeSweepNetwork network;
  auto settings = FastSettings();
  settings.EchoTimeoutMs = 5000; // nothing frees a place while the test looks
  std::vector<net::TIPv4> addresses;
  for (std::uint32_t i = 1; i <= 1500; ++i)
    addresses.push_back(net::TIPv4{(10U << 24) | i});
  std::atomic<std::int64_t> cancel{0};
  TSweeps sweeps(network.Open(false), addresses, settings, &cancel);
  const auto limit = std::chrono::steady_clock::now() + 3s;
  while (network.Sent().Echo.size() < TSweeps::kMaxInFlight &&
         std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(10ms);
  std::this_thread::sleep_for(50ms);
  const auto sent = network.Sent();
  EXPECT_EQ(sent.Echo.size(), TSweeps::kMaxInFlight);
  EXPECT_EQ(sent.NodeStatus.size(), TSweeps::kMaxInFlight);
  cancel = 1;
}

} // namespace
} // namespace ostrel::scan
