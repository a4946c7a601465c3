// The ARP-cache and adapter snapshots that every task of a scan shares are read
// once per scan (an empty table too) and never emptied while another task reads them. Between
// BeginScan and EndScan the probes answer from the range sweeps.
#include "core/scan/SystemHostProbes.h"

#include "FakeSweepNetwork.h"
#include "core/probes/ProbeFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ostrel::scan {
namespace {

class TCountingArpCache final : public os::IArpCache {
public:
  std::vector<os::TArpCacheRow> Rows;
  std::atomic<int> Reads{0};
  std::vector<os::TArpCacheRow> ReadArpCache() override {
    ++Reads;
    return Rows;
  }
};

class TCountingAdapters final : public os::ILocalAdapters {
public:
  std::atomic<int> Reads{0};
  std::vector<os::TLocalAddress> ReadAddresses() override {
    ++Reads;
    return {};
  }
  std::vector<os::TLocalAdapter> ReadAdapters() override { return {}; }
};

struct TFixture {
  ostrel::test::TFakeIcmp Icmp;
  ostrel::test::TFakeNodeStatusTransport NodeStatus;
  ostrel::test::TFakeResolver Resolver;
  ostrel::test::TFakeTcpConnector Tcp;
  ostrel::test::TFakeArpRequester Arp;
  TCountingArpCache Cache;
  TCountingAdapters Adapters;
  TSystemHostProbes Probes{
      TProbeServices{Icmp, NodeStatus, Resolver, Tcp, Arp, Cache, Adapters, nullptr}};
};

void RunThreads(int count, const std::function<void()>& body) {
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i)
    threads.emplace_back(body);
  for (auto& thread : threads)
    thread.join();
}

TEST(SystemHostProbesTest, AnEmptyTableIsReadOncePerScanNotOncePerHost) {
  TFixture fixture;
  RunThreads(8, [&] {
    for (int i = 0; i < 200; ++i) {
      EXPECT_EQ(fixture.Probes.GetMACFromARPCache("10.0.0.9"), "");
      EXPECT_EQ(fixture.Probes.GetMACFromLocalAdapters("10.0.0.9"), "");
    }
  });
  EXPECT_EQ(fixture.Cache.Reads.load(), 1);
  EXPECT_EQ(fixture.Adapters.Reads.load(), 1);
  fixture.Probes.ResetSnapshots(); // the next scan reads afresh
  (void)fixture.Probes.GetMACFromARPCache("10.0.0.9");
  EXPECT_EQ(fixture.Cache.Reads.load(), 2);
}

TEST(SystemHostProbesTest, AResetNeverEmptiesTheListATaskReads) {
  TFixture fixture;
  fixture.Cache.Rows = {{net::TIPv4::FromOctets(10, 0, 0, 1), {0, 0x50, 0x56, 0xC0, 0, 8}, false}};
  std::atomic<bool> stop{false};
  std::atomic<int> misses{0};
  std::thread resetter([&] {
    while (!stop)
      fixture.Probes.ResetSnapshots();
  });
  RunThreads(4, [&] {
    for (int i = 0; i < 2000; ++i) {
      if (fixture.Probes.GetMACFromARPCache("10.0.0.1") != "00-50-56-C0-00-08")
        ++misses;
    }
  });
  stop = true;
  resetter.join();
  EXPECT_EQ(misses.load(), 0);
}

TEST(SystemHostProbesTest, AScanAnswersFromTheSweepsAndASilentLinkAddressConnectsNowhere) {
  TFixture fixture;
  ostrel::test::TFakeSweepNetwork network;
  const auto live = net::TIPv4::FromOctets(192, 0, 2, 10);
  const auto silent = net::TIPv4::FromOctets(192, 0, 2, 11);
  network.Hosts[live.Value] = {.AnswersArp = true, .AnswersEcho = true, .NetBIOSName = "PC10"};
  fixture.Probes.SetSweepOpener([&] { return network.Open(); });
  fixture.Tcp.OpenPorts = {22};
  model::TPrefs prefs;
  prefs.NetBIOS = true;
  prefs.PingTimeout = 200;
  std::atomic<std::int64_t> cancel{0};

  fixture.Probes.BeginScan({live, silent}, prefs, cancel);
  EXPECT_GE(fixture.Probes.PingHost(live, 200, 1, cancel), 0);
  EXPECT_EQ(fixture.Probes.PingHost(silent, 200, 1, cancel), -1);
  model::TNetObject record;
  EXPECT_EQ(fixture.Probes.GetNetBIOSInfo("192.0.2.10", record), "00-00-00-00-00-00");
  EXPECT_EQ(record.Name, "PC10");
  std::int64_t arpTime = -1;
  EXPECT_EQ(fixture.Probes.GetMACAddressByARP(live, arpTime), "00-50-56-00-00-0A");
  EXPECT_GE(arpTime, 0);
  EXPECT_EQ(fixture.Probes.GetMACAddressByARP(silent, arpTime), "");
  EXPECT_EQ(arpTime, -1);
  model::TNetObject silentRecord;
  silentRecord.IPv4 = silent;
  silentRecord.IPv4Address = "192.0.2.11";
  silentRecord.TCPPorts = "stale";
  fixture.Probes.ProbeTCPPorts(silentRecord, "22,80", cancel);
  EXPECT_EQ(silentRecord.TCPPorts, "");
  EXPECT_EQ(fixture.Icmp.Calls, 0);
  EXPECT_EQ(fixture.Arp.Calls, 0);
  EXPECT_TRUE(fixture.Tcp.Attempts.empty());
  fixture.Probes.EndScan();

  // After the scan, and in a scan with the sweeps off, every host is probed on its own.
  EXPECT_EQ(fixture.Probes.PingHost(live, 200, 1, cancel), -1);
  EXPECT_EQ(fixture.Icmp.Calls, 1);
  prefs.SweepRate = 0;
  fixture.Probes.BeginScan({live, silent}, prefs, cancel);
  fixture.Probes.ProbeTCPPorts(silentRecord, "22,80", cancel);
  EXPECT_EQ(silentRecord.TCPPorts, "22");
  fixture.Probes.EndScan();
}

class TFakeNames final : public os::IReverseNameSweep {
public:
  std::map<std::uint32_t, std::optional<std::string>> Answers; // missing: not in the sweep
  std::vector<net::TIPv4>* Begun = nullptr;
  void Begin(const std::vector<net::TIPv4>& addresses, std::uint32_t) override {
    *Begun = addresses;
  }
  std::optional<std::string> Name(net::TIPv4 address, const os::TCancelCounter*) override {
    const auto found = Answers.find(address.Value);
    return found == Answers.end() ? std::nullopt : found->second;
  }
};

TEST(SystemHostProbesTest, NamesComeFromTheNameSweepAndFromTheResolverWhenItCannotTell) {
  TFixture fixture;
  const auto named = net::TIPv4::FromOctets(192, 0, 2, 20);
  const auto nameless = net::TIPv4::FromOctets(192, 0, 2, 21);
  const auto failed = net::TIPv4::FromOctets(192, 0, 2, 22);
  fixture.Resolver.Reverse = {{"192.0.2.20", "system20"},
                              {"192.0.2.21", "system21"},
                              {"192.0.2.22", "system22"},
                              {"192.0.2.30", "system30"}};
  std::vector<net::TIPv4> begun;
  fixture.Probes.SetSweepOpener([&] {
    os::TSweepSockets sockets;
    auto names = std::make_unique<TFakeNames>();
    names->Begun = &begun;
    names->Answers = {
        {named.Value, "swept20.lab"}, {nameless.Value, ""}, {failed.Value, std::nullopt}};
    sockets.Names = std::move(names);
    return sockets;
  });
  model::TPrefs prefs;
  std::atomic<std::int64_t> cancel{0};

  fixture.Probes.BeginScan({named, nameless, failed}, prefs, cancel);
  EXPECT_EQ(begun, (std::vector<net::TIPv4>{named, nameless, failed}));
  EXPECT_EQ(fixture.Probes.GetHostNameByIPv4(named), "swept20.lab");
  EXPECT_EQ(fixture.Probes.GetHostNameByIPv4(nameless), "");
  EXPECT_EQ(fixture.Probes.GetHostNameByIPv4(failed), "system22");
  // An address outside the scan is the resolver's.
  EXPECT_EQ(fixture.Probes.GetHostNameByIPv4(net::TIPv4::FromOctets(192, 0, 2, 30)), "system30");
  fixture.Probes.EndScan();
  EXPECT_EQ(fixture.Probes.GetHostNameByIPv4(named), "system20");
}

} // namespace
} // namespace ostrel::scan
