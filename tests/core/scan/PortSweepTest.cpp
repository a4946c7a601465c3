#include "core/scan/PortSweep.h"

#include "core/probes/PortWaits.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace ostrel::scan {
namespace {

using namespace std::chrono_literals;

const net::TIPv4 kOpenHost = net::TIPv4::FromOctets(10, 0, 0, 2);
const net::TIPv4 kFirewalled = net::TIPv4::FromOctets(10, 0, 0, 3);

// A small network behind the sweep socket: each answering host has open ports, every other port
// of it answers RST; a firewalled host drops everything. LoseFirst drops the first SYNs to a
// port, as a lossy link would. Answers come back at once, with the acknowledgment the SYN asks
// for (or a wrong one, for ports in WrongAck).
class TFakeSynNetwork final : public os::ISynSweepSocket {
public:
  std::map<std::uint32_t, std::set<std::uint16_t>> OpenPorts; // answering hosts
  std::map<std::uint16_t, int> LoseFirst;
  std::set<std::uint16_t> WrongAck;

  bool Send(net::TIPv4 target, std::uint16_t port, std::uint32_t sequence) override {
    const std::lock_guard lock(FLock);
    Sent.push_back({target, port});
    if (auto lose = LoseFirst.find(port); lose != LoseFirst.end() && lose->second > 0) {
      --lose->second;
      return true;
    }
    const auto host = OpenPorts.find(target.Value);
    if (host == OpenPorts.end())
      return true;
    const std::uint32_t ack = WrongAck.contains(port) ? sequence + 2 : sequence + 1;
    FAnswers.push_back({target, port, ack, host->second.contains(port)});
    FReady.notify_all();
    return true;
  }
  std::optional<os::TSynAnswer> Receive(std::chrono::milliseconds wait) override {
    std::unique_lock lock(FLock);
    if (!FReady.wait_for(lock, wait, [this] { return !FAnswers.empty(); }))
      return std::nullopt;
    const auto answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
  }
  std::size_t SentTo(net::TIPv4 host, std::uint16_t port) {
    const std::lock_guard lock(FLock);
    std::size_t count = 0;
    for (const auto& [target, sentPort] : Sent)
      count += target == host && sentPort == port ? 1 : 0;
    return count;
  }

  std::size_t SentCount() {
    const std::lock_guard lock(FLock);
    return Sent.size();
  }

  std::vector<std::pair<net::TIPv4, std::uint16_t>> Sent; // read while no sweep sends

private:
  std::mutex FLock;
  std::condition_variable FReady;
  std::deque<os::TSynAnswer> FAnswers;
};

// Connects are never what the sweep answers from.
class TNoConnects final : public os::ITcpConnector {
public:
  bool Connect(net::TIPv4, std::uint16_t, int) override {
    ADD_FAILURE() << "connect";
    return false;
  }
  std::vector<bool> ConnectAll(net::TIPv4, const std::vector<std::uint16_t>& ports, int,
                               const std::atomic<std::int64_t>*) override {
    ADD_FAILURE() << "connect";
    return std::vector<bool>(ports.size(), false);
  }
};

// Hands the sweep a socket that the fixture keeps looking at.
class TForwardingSocket final : public os::ISynSweepSocket {
public:
  explicit TForwardingSocket(std::shared_ptr<TFakeSynNetwork> network)
      : FNetwork(std::move(network)) {}
  bool Send(net::TIPv4 target, std::uint16_t port, std::uint32_t sequence) override {
    return FNetwork->Send(target, port, sequence);
  }
  std::optional<os::TSynAnswer> Receive(std::chrono::milliseconds wait) override {
    return FNetwork->Receive(wait);
  }

private:
  std::shared_ptr<TFakeSynNetwork> FNetwork;
};

struct TSweepFixture {
  explicit TSweepFixture(std::uint32_t rate = 100000) {
    auto socket = std::make_unique<TFakeSynNetwork>();
    Network = socket.get();
    Network->OpenPorts[kOpenHost.Value] = {22, 80, 443};
    Sweep = std::make_unique<TPortSweep>(
        [socket = std::shared_ptr<TFakeSynNetwork>(std::move(socket))]() mutable {
          return std::unique_ptr<os::ISynSweepSocket>(new TForwardingSocket(socket));
        },
        std::make_unique<TNoConnects>(), rate);
  }
  TFakeSynNetwork* Network = nullptr;
  std::unique_ptr<TPortSweep> Sweep;
};

TEST(PortSweepTest, SynAckIsOpenRstIsClosedSilenceIsFiltered) {
  TSweepFixture fixture;
  fixture.Network->LoseFirst[80] = 2; // answered on the last attempt only
  fixture.Network->WrongAck = {443};  // an answer to some other SYN is not taken
  const std::vector<std::uint16_t> ports = {21, 22, 80, 443, 22};
  const auto open = fixture.Sweep->ProbePorts(kOpenHost, ports, os::TPortProbe{5, 0}, nullptr);
  EXPECT_EQ(open, (std::vector<bool>{false, true, true, false, true}));
  EXPECT_EQ(fixture.Network->SentTo(kOpenHost, 21), 1U); // RST: decided at once
  EXPECT_EQ(fixture.Network->SentTo(kOpenHost, 80), probes::kSynAttempts);
  EXPECT_EQ(fixture.Network->SentTo(kOpenHost, 443), probes::kSynAttempts);

  // A firewalled host: every port is sent kSynAttempts times, then given up.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(fixture.Sweep->ProbePorts(kFirewalled, {22, 23}, os::TPortProbe{5, 0}, nullptr),
            (std::vector<bool>{false, false}));
  EXPECT_EQ(fixture.Network->SentTo(kFirewalled, 23), probes::kSynAttempts);
  // Never before every attempt could have been answered.
  EXPECT_GE(std::chrono::steady_clock::now() - start,
            probes::SynAttemptWait(0, 5s) * probes::kSynAttempts);
}

TEST(PortSweepTest, CallersShareTheSocketAndHostsTakeTurns) {
  TSweepFixture fixture(200); // 5 ms between SYNs: both callers are in before the second one
  std::vector<bool> first, second;
  std::thread a([&] {
    first = fixture.Sweep->ProbePorts(kOpenHost, {21, 22, 23, 24}, os::TPortProbe{5, 0}, nullptr);
  });
  std::thread b([&] {
    second =
        fixture.Sweep->ProbePorts(kFirewalled, {21, 22, 23, 24}, os::TPortProbe{1, 0}, nullptr);
  });
  a.join();
  b.join();
  EXPECT_EQ(first, (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(second, (std::vector<bool>(4, false)));
  // Neither host waited for all SYNs of the other: their first SYNs interleave.
  const auto& sent = fixture.Network->Sent;
  ASSERT_GE(sent.size(), 8U);
  std::size_t switches = 0;
  for (std::size_t i = 1; i < 8; ++i)
    switches += sent[i].first == sent[i - 1].first ? 0 : 1;
  EXPECT_GE(switches, 3U);
}

TEST(PortSweepTest, CancelEndsTheWaitAndKeepsWhatWasFound) {
  TSweepFixture fixture;
  std::atomic<std::int64_t> cancel{0};
  std::thread presser([&] {
    std::this_thread::sleep_for(300ms);
    cancel = 1;
  });
  const auto start = std::chrono::steady_clock::now();
  // The open host's ports answer at once; the firewalled host's would wait seconds.
  const auto open = fixture.Sweep->ProbePorts(kOpenHost, {22}, os::TPortProbe{5, -1}, &cancel);
  const auto silent =
      fixture.Sweep->ProbePorts(kFirewalled, {22, 80}, os::TPortProbe{5, -1}, &cancel);
  presser.join();
  EXPECT_EQ(open, std::vector<bool>{true});
  EXPECT_EQ(silent, (std::vector<bool>{false, false}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
  // Cancelled before it starts: nothing is sent.
  const std::size_t before = fixture.Network->SentCount();
  EXPECT_EQ(fixture.Sweep->ProbePorts(kOpenHost, {80}, os::TPortProbe{5, 0}, &cancel),
            std::vector<bool>{false});
  EXPECT_EQ(fixture.Network->SentCount(), before);
}

// Without CAP_NET_RAW the connector probes, with the round trip it was given.
TEST(PortSweepTest, WithoutARawSocketTheConnectorProbes) {
  class TRecording final : public os::ITcpConnector {
  public:
    std::vector<std::int64_t> RoundTrips;
    bool Connect(net::TIPv4, std::uint16_t, int) override { return true; }
    std::vector<bool> ConnectAll(net::TIPv4, const std::vector<std::uint16_t>& ports, int,
                                 const std::atomic<std::int64_t>*) override {
      return std::vector<bool>(ports.size(), true);
    }
    std::vector<bool> ProbePorts(net::TIPv4 address, const std::vector<std::uint16_t>& ports,
                                 const os::TPortProbe& probe,
                                 const std::atomic<std::int64_t>* cancel) override {
      RoundTrips.push_back(probe.RoundTripMs);
      return ConnectAll(address, ports, probe.TimeoutSeconds, cancel);
    }
  };
  auto connects = std::make_unique<TRecording>();
  auto* recording = connects.get();
  int opened = 0;
  TPortSweep sweep(
      [&opened] {
        ++opened;
        return std::unique_ptr<os::ISynSweepSocket>();
      },
      std::move(connects));
  EXPECT_EQ(sweep.ProbePorts(kOpenHost, {22, 23}, os::TPortProbe{5, 7}, nullptr),
            (std::vector<bool>{true, true}));
  EXPECT_EQ(sweep.ProbePorts(kOpenHost, {22}, os::TPortProbe{5, -1}, nullptr),
            std::vector<bool>{true});
  EXPECT_EQ(recording->RoundTrips, (std::vector<std::int64_t>{7, -1}));
  EXPECT_EQ(opened, 1); // asked once, not for every call
}

} // namespace
} // namespace ostrel::scan
