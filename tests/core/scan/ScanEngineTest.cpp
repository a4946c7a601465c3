#include "core/scan/ScanEngine.h"

#include "FakeHostProbes.h"
#include "RecordingObserver.h"
#include "core/net/IPv4.h"
#include "core/scan/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace ostrel::scan {
namespace {

using namespace std::chrono_literals;
using net::TIPv4;
using test::THostScript;

TIPv4 Ip(int last) {
  return TIPv4::FromOctets(10, 0, 0, static_cast<std::uint8_t>(last));
}
std::string Text(int last) {
  return "10.0.0." + std::to_string(last);
}

class ScanEngineTest : public ::testing::Test {
protected:
  ScanEngineTest() {
    Prefs.Extra = false;
    Probes.Vendors["00-50-56"] = "VMware, Inc.";
  }

  TScanEngine& Engine(IDeepStage* deepStage = nullptr, int threads = 4) {
    FEngine = std::make_unique<TScanEngine>(List, Probes, MainThread, Observer, deepStage);
    FEngine->SetThreadNumber(threads);
    return *FEngine;
  }

  void Scan(const std::vector<int>& hosts, int threads = 4) {
    std::vector<std::string> texts;
    for (const int host : hosts)
      texts.push_back(Text(host));
    if (!FEngine)
      Engine(nullptr, threads);
    FEngine->RunRescanCommand(texts, Prefs);
  }

  model::TNetObject Listed(int host) const {
    model::TNetObject record;
    EXPECT_TRUE(List.FindObject(Ip(host), record)) << Text(host) << " is not listed";
    return record;
  }

  // Presses Cancel (on the main thread, as the button would) when a step of a host starts.
  void CancelAt(const std::string& step, int host) {
    Probes.OnStep = [this, step, host](const std::string& current, TIPv4 address) {
      if (current == step && address == Ip(host))
        MainThread.RunAndWait([this] { FEngine->Cancel(); });
    };
  }

  devices::TDeviceList List;
  test::TFakeHostProbes Probes;
  TMainThreadQueue MainThread;
  test::TRecordingObserver Observer;
  model::TPrefs Prefs;

private:
  std::unique_ptr<TScanEngine> FEngine;
};

TEST_F(ScanEngineTest, ProbesALiveHostInOrderAndReportsWhileTheRecordGrows) {
  Prefs.NetBIOS = true;
  Prefs.PortScan = true;
  Prefs.ARP = true;
  Prefs.IPv6 = true;
  THostScript& host = Probes.Hosts[Ip(1).Value];
  host.Ping = 3;
  host.NBName = "PC1";
  host.NBDomain = "LAB";
  host.NBUser = "ALICE";
  host.NBMAC = "00-50-56-C0-00-08";
  host.OpenPorts = "139";
  host.ARPMAC = "00-50-56-C0-00-08";
  host.ARPTime = 1;
  host.IPv6 = {{"PC1", "FE80::1"}, {"other", "FE80::2"}, {"pc1", "FE80::3"}};

  Scan({1});

  EXPECT_EQ(Probes.Calls(Ip(1)),
            (std::vector<std::string>{"Ping", "NetBIOS", "Ports", "ARP", "IPv6"}));
  const auto record = Listed(1);
  EXPECT_TRUE(record.ALive);
  EXPECT_TRUE(record.Modified);
  EXPECT_EQ(record.IPv4Address, "10.0.0.1");
  EXPECT_EQ(record.Name, "PC1");
  EXPECT_EQ(record.Domain, "LAB");
  EXPECT_EQ(record.User, "ALICE");
  EXPECT_EQ(record.MACAddress, "00-50-56-C0-00-08");
  EXPECT_EQ(record.MACVendor, "VMware, Inc.");
  EXPECT_EQ(record.TCPPorts, "139");
  EXPECT_EQ(record.PingTime, 3);
  EXPECT_EQ(record.ARPTime, 1);
  EXPECT_GE(record.NBTime, 0);
  EXPECT_GE(record.PSTime, 0);
  EXPECT_EQ(record.IPv6Address, "FE80::1, FE80::3");
  EXPECT_EQ(record.IPv6, net::StrToIPv6("FE80::1"));
  EXPECT_EQ(record.MachineName, "PC1");
  EXPECT_GT(record.Timestamp.Value, 40000.0);

  // After the ping, after the ports, after the vendor, and the final report.
  ASSERT_EQ(Observer.Reports.size(), 4U);
  EXPECT_EQ(Observer.Reports[0].PingTime, 3);
  EXPECT_TRUE(Observer.Reports[0].Name.empty());
  EXPECT_EQ(Observer.Reports[1].TCPPorts, "139");
  EXPECT_TRUE(Observer.Reports[1].MACVendor.empty());
  EXPECT_EQ(Observer.Reports[2].MACVendor, "VMware, Inc.");
  EXPECT_TRUE(Observer.Reports[2].IPv6Address.empty());
  EXPECT_EQ(Observer.ListCount, 1);

  ASSERT_EQ(Observer.Rows.size(), 1U);
  EXPECT_EQ(Observer.Rows[0].Caption, "1");
  EXPECT_EQ(Observer.Rows[0].Address, "10.0.0.1");
  EXPECT_EQ(Observer.Rows[0].Time, "00:00:00");
  EXPECT_EQ(Observer.Rows[0].Icon, TThreadRowIcon::FinishedAlive);
  EXPECT_EQ(Observer.Position, 1);
  EXPECT_EQ(Observer.Maximum, 1);
  EXPECT_FALSE(Observer.GaugeShown);
  EXPECT_EQ(Observer.Caption, "Thread Status (1)");
  EXPECT_EQ(Probes.ResetCount(), 1);
}

TEST_F(ScanEngineTest, LivenessRuleAndTheMACSources) {
  struct TCase {
    const char* Name;
    bool NetBIOS;
    bool ARP;
    THostScript Host;
    std::vector<std::string> Calls;
    bool Alive;
    std::string MAC;
    std::int64_t ARPTime;
    std::int64_t NBTime; // -1, or 0 for "measured"
  };
  THostScript reverse;
  reverse.ReverseName = "printer.lab";
  THostScript silentNB;
  THostScript zeroMAC;
  zeroMAC.NBName = "BOX";
  zeroMAC.NBMAC = "00-00-00-00-00-00";
  zeroMAC.ARPMAC = "0A-00-00-00-00-07";
  zeroMAC.ARPTime = 2;
  THostScript cached;
  cached.Ping = 1;
  cached.CacheMAC = "0A-00-00-00-00-08";
  THostScript local;
  local.Ping = 0;
  local.LocalMAC = "0A-00-00-00-00-09";
  THostScript arpOnly;
  arpOnly.ARPMAC = "0A-00-00-00-00-0A";
  arpOnly.ARPTime = 0;
  THostScript repeated;
  repeated.Ping = 2;
  repeated.ARPMAC = "00-50-56-00-00-01,0A-00-00-00-00-02,00-50-56-00-00-01";
  repeated.ARPTime = 1;

  const TCase cases[] = {
      {"a reverse name alone counts as alive",
       false,
       false,
       reverse,
       {"Ping", "ReverseName", "ARP", "ARPCache", "LocalMAC"},
       true,
       "",
       -1,
       -1},
      {"a silent node status is no sign of life",
       true,
       false,
       silentNB,
       {"Ping", "NetBIOS", "ReverseName"},
       false,
       "",
       -1,
       -1},
      {"an all-zero node-status MAC is dropped, ARP fills it",
       true,
       false,
       zeroMAC,
       {"Ping", "NetBIOS", "ARP"},
       true,
       "0A-00-00-00-00-07",
       2,
       -1},
      {"a MAC from the ARP cache gives ARPTime 0",
       false,
       false,
       cached,
       {"Ping", "ReverseName", "ARP", "ARPCache"},
       true,
       "0A-00-00-00-00-08",
       0,
       -1},
      {"a local adapter's MAC gives ARPTime 0",
       false,
       false,
       local,
       {"Ping", "ReverseName", "ARP", "ARPCache", "LocalMAC"},
       true,
       "0A-00-00-00-00-09",
       0,
       -1},
      {"the ARP setting asks silent hosts too",
       false,
       true,
       arpOnly,
       {"Ping", "ReverseName", "ARP"},
       true,
       "0A-00-00-00-00-0A",
       0,
       -1},
      {"later repetitions of the first MAC go",
       false,
       false,
       repeated,
       {"Ping", "ReverseName", "ARP"},
       true,
       "00-50-56-00-00-01,0A-00-00-00-00-02",
       1,
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    devices::TDeviceList list;
    test::TFakeHostProbes probes;
    probes.Hosts[Ip(7).Value] = c.Host;
    probes.Vendors["00-50-56"] = "VMware, Inc.";
    test::TRecordingObserver observer;
    TScanEngine engine(list, probes, MainThread, observer);
    model::TPrefs prefs = Prefs;
    prefs.NetBIOS = c.NetBIOS;
    prefs.ARP = c.ARP;
    engine.IPRangeScan({Text(7)}, prefs);

    EXPECT_EQ(probes.Calls(Ip(7)), c.Calls);
    ASSERT_EQ(observer.Rows.size(), 1U);
    EXPECT_EQ(observer.Rows[0].Icon,
              c.Alive ? TThreadRowIcon::FinishedAlive : TThreadRowIcon::FinishedNotAlive);
    model::TNetObject record;
    ASSERT_EQ(list.FindObject(Ip(7), record), c.Alive) << "only live hosts are added";
    if (!c.Alive)
      continue;
    EXPECT_TRUE(record.ALive);
    EXPECT_EQ(record.MACAddress, c.MAC);
    EXPECT_EQ(record.ARPTime, c.ARPTime);
    EXPECT_EQ(record.NBTime, c.NBTime);
    EXPECT_EQ(record.MACVendor, c.MAC.starts_with("00-50-56") ? "VMware, Inc." : "");
  }
}

TEST_F(ScanEngineTest, AHostSilentOnRescanKeepsItsTextsButLosesItsTimes) {
  model::TNetObject stored;
  model::ClearNetObject(stored);
  stored.IPv4 = Ip(9);
  stored.IPv4Address = "10.0.0.9";
  stored.Name = "OLD";
  stored.Desc = "front desk";
  stored.PingTime = 5;
  stored.ARPTime = 1;
  stored.ALive = true;
  std::int64_t count = 0;
  List.AddDevice(-1, stored, false, count);
  (void)List.TakeForSave();
  Probes.Hosts[Ip(9).Value] = THostScript{};

  Scan({9});

  const auto record = Listed(9);
  EXPECT_FALSE(record.ALive);
  EXPECT_EQ(record.PingTime, -1);
  EXPECT_EQ(record.ARPTime, -1);
  EXPECT_EQ(record.Name, "OLD");
  EXPECT_EQ(record.Desc, "front desk");
  EXPECT_FALSE(record.Modified) << "losing the times alone is no change";
  EXPECT_EQ(List.Count(), 1);
}

TEST_F(ScanEngineTest, RescanMergesIntoTheStoredRecordAndAnAddressListedTwiceGivesOneRecord) {
  model::TNetObject stored;
  model::ClearNetObject(stored);
  stored.IPv4 = Ip(4);
  stored.IPv4Address = "10.0.0.4";
  stored.Name = "KEEP";
  std::int64_t count = 0;
  List.AddDevice(-1, stored, false, count);
  Probes.Hosts[Ip(4).Value].Ping = 1;
  Probes.Hosts[Ip(5).Value].Ping = 1;
  Probes.Hosts[Ip(5).Value].ReverseName = "five.lab";

  Engine().RunRescanCommand({Text(4), Text(5), Text(5)}, Prefs);

  EXPECT_EQ(List.Count(), 2);
  EXPECT_EQ(Listed(4).Name, "KEEP");
  EXPECT_EQ(Listed(4).PingTime, 1);
  EXPECT_EQ(Listed(5).Name, "five.lab");
  ASSERT_GE(Observer.StatusTexts.size(), 2U);
  EXPECT_EQ(Observer.StatusTexts.front(), "Rescanning list...");
  EXPECT_EQ(Observer.StatusTexts.back(), "List rescan finished (00:00:00)");
  EXPECT_EQ(Observer.Caption, "Thread Status (3)");
}

TEST_F(ScanEngineTest, IPRangeCommandListsTheRangeAndReportsItsEnd) {
  auto& engine = Engine();
  const std::size_t count = engine.RunIPRangeCommand("192.168.1.250", "192.168.2.5", Prefs);
  EXPECT_EQ(count, 12U);
  ASSERT_EQ(Observer.Rows.size(), 12U);
  EXPECT_EQ(Observer.Rows[0].Address, "192.168.1.250");
  EXPECT_EQ(Observer.Rows[6].Address, "192.168.2.0");
  EXPECT_EQ(Observer.Rows[11].Address, "192.168.2.5");
  EXPECT_EQ(Observer.Rows[11].Caption, "12");
  for (const auto& row : Observer.Rows)
    EXPECT_EQ(row.Icon, TThreadRowIcon::FinishedNotAlive);
  EXPECT_EQ(Observer.Position, 12);
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(Observer.StatusTexts.front(), "Performing IP range scan...");
  EXPECT_EQ(Observer.StatusTexts.back(), "IP range scan finished (00:00:00)");
  EXPECT_EQ(engine.StatusText(), "IP range scan finished (00:00:00)");
  EXPECT_FALSE(engine.Scanning());
}

TEST_F(ScanEngineTest, StartAboveEndScansNothingAndBadTextsRaiseBeforeAnyProbe) {
  auto& engine = Engine();
  EXPECT_EQ(engine.RunIPRangeCommand("10.0.0.9", "10.0.0.1", Prefs), 0U);
  EXPECT_TRUE(Observer.Rows.empty());
  EXPECT_EQ(Observer.Caption, "Thread Status (0)");
  EXPECT_EQ(Observer.StatusTexts.back(), "IP range scan finished (00:00:00)");

  EXPECT_THROW(engine.RunIPRangeCommand("10.0.0.1", "10.0.0", Prefs), net::EIPv4Error);
  EXPECT_EQ(Observer.StatusTexts.back(), "IP range scan finished (00:00:00)");
  EXPECT_FALSE(engine.Scanning());

  Probes.Hosts[Ip(1).Value].Ping = 1;
  try {
    engine.IPRangeScan({Text(1), "10.0.0"}, Prefs);
    FAIL() << "no error";
  } catch (const net::EIPv4Error& error) {
    EXPECT_STREQ(error.what(), "'10.0.0' is not a valid IPv4 address");
  }
  EXPECT_TRUE(Probes.Calls(Ip(1)).empty());
  EXPECT_EQ(List.Count(), 0);
}

TEST_F(ScanEngineTest, AnErrorInAProbeEndsTheProbingAndShowsInTheRow) {
  Probes.Hosts[Ip(2).Value].Ping = 4;
  Probes.Hosts[Ip(2).Value].FailAt = "ReverseName";
  Scan({2});
  EXPECT_EQ(Probes.Calls(Ip(2)), (std::vector<std::string>{"Ping", "ReverseName"}));
  ASSERT_EQ(Observer.Rows.size(), 1U);
  EXPECT_EQ(Observer.Rows[0].Time, "ReverseName failed");
  EXPECT_EQ(Observer.Rows[0].Icon, TThreadRowIcon::Failed);
  EXPECT_EQ(Observer.Position, 1);
  // The final report still ran with what was gathered.
  EXPECT_EQ(Listed(2).PingTime, 4);
  EXPECT_GT(Listed(2).Timestamp.Value, 0.0);
}

TEST_F(ScanEngineTest, ShortestAndLongestFollowTheCompletedHosts) {
  Probes.Hosts[Ip(1).Value].PingDelay = 30ms;
  Probes.Hosts[Ip(2).Value].PingDelay = 0ms;
  Probes.Hosts[Ip(3).Value].PingDelay = 60ms;
  Scan({1, 2, 3}, 1);
  const auto& shortest = Observer.Statistics[TStatisticRow::Shortest];
  const auto& longest = Observer.Statistics[TStatisticRow::Longest];
  EXPECT_EQ(shortest.Address, "10.0.0.2");
  EXPECT_EQ(shortest.Writes, 2) << "the first host, then the faster second one";
  EXPECT_EQ(shortest.Time, "00:00:00");
  EXPECT_EQ(longest.Address, "10.0.0.3");
  EXPECT_EQ(longest.Writes, 2) << "the first host, then the slower third one";
}

TEST_F(ScanEngineTest, CancelDuringTheFirstProbeStopsEverything) {
  for (int host = 1; host <= 6; ++host)
    Probes.Hosts[Ip(host).Value].Ping = 1;
  auto& engine = Engine(nullptr, 1);
  // The one worker holds host 1 until every task exists, presses Cancel, and goes on only when
  // the wait loop has cancelled the queued tasks.
  auto waitFor = [](const std::atomic<std::size_t>& counter, std::size_t value) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (counter.load() < value && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
  };
  Probes.OnStep = [&](const std::string& step, TIPv4 address) {
    if (address != Ip(1))
      return;
    if (step == "Ping") {
      waitFor(Observer.RowsAdded, 6);
      MainThread.RunAndWait([&] { engine.Cancel(); });
    } else if (step == "ReverseName") {
      waitFor(Observer.RowsCancelled, 5);
    }
  };
  engine.RunIPRangeCommand("10.0.0.1", "10.0.0.6", Prefs);

  // Host 1 reported its answer, then stopped at the check after the reverse name.
  EXPECT_EQ(Probes.Calls(Ip(1)), (std::vector<std::string>{"Ping", "ReverseName"}));
  EXPECT_EQ(List.Count(), 1);
  EXPECT_EQ(Listed(1).PingTime, 1);
  ASSERT_EQ(Observer.Rows.size(), 6U);
  EXPECT_TRUE(Observer.Rows[0].Time.empty()) << "a stopped task makes no completion report";
  for (std::size_t row = 1; row < Observer.Rows.size(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Observer.Rows[row].Time, "Cancelled");
    EXPECT_EQ(Observer.Rows[row].Icon, TThreadRowIcon::Stopped);
    EXPECT_TRUE(Probes.Calls(Ip(static_cast<int>(row) + 1)).empty());
  }
  EXPECT_EQ(engine.Progress(), 5) << "the stopped task is not counted";
  const auto cancelling = std::find(Observer.StatusTexts.begin(), Observer.StatusTexts.end(),
                                    "Performing IP range scan...Cancelling...");
  EXPECT_NE(cancelling, Observer.StatusTexts.end());
  EXPECT_EQ(Observer.StatusTexts.back(), "IP range scan finished (00:00:00)");
  EXPECT_FALSE(engine.CancelEnabled());
}

TEST_F(ScanEngineTest, CancelDuringThePortProbeKeepsWhatEarlierReportsStored) {
  Prefs.PortScan = true;
  Probes.Hosts[Ip(3).Value].Ping = 2;
  Probes.Hosts[Ip(3).Value].OpenPorts = "80";
  Engine();
  CancelAt("Ports", 3);
  Scan({3});
  EXPECT_EQ(Probes.Calls(Ip(3)), (std::vector<std::string>{"Ping", "ReverseName", "Ports"}));
  // The host was alive already, so the stopped probe still reported before the check.
  EXPECT_EQ(Listed(3).PingTime, 2);
  EXPECT_TRUE(Listed(3).TCPPorts.empty());
  EXPECT_GE(Listed(3).PSTime, 0);
  EXPECT_TRUE(Listed(3).MACAddress.empty());
  EXPECT_TRUE(Observer.Rows[0].Time.empty());
  EXPECT_EQ(Observer.Position, 0);
}

class TScriptedDeepStage final : public IDeepStage {
public:
  std::function<void()> Before;
  int Runs = 0;
  bool Run(model::TTaskRecord& item, const TDeepStageHooks& hooks) override {
    ++Runs;
    item.Device.OS = "Deep OS";
    hooks.Report();
    if (Before)
      Before();
    return !hooks.Cancelled();
  }
};

TEST_F(ScanEngineTest, DeepStageRunsForLiveHostsAndItsCancelCheckEndsTheTask) {
  Prefs.Extra = true;
  Prefs.IPv6 = true;
  Probes.Hosts[Ip(1).Value].Ping = 1;
  Probes.Hosts[Ip(1).Value].ReverseName = "one";
  Probes.Hosts[Ip(1).Value].IPv6 = {{"one", "FE80::1"}};
  Probes.Hosts[Ip(2).Value] = THostScript{};
  TScriptedDeepStage deep;
  Engine(&deep);
  Scan({1, 2});
  EXPECT_EQ(deep.Runs, 1) << "only the live host goes deep";
  EXPECT_EQ(Listed(1).OS, "Deep OS");
  EXPECT_EQ(Listed(1).IPv6Address, "FE80::1");

  // Cancel pressed inside the deep stage: no IPv6 lookup, no final report.
  List.Clear();
  test::TRecordingObserver observer;
  TScanEngine engine(List, Probes, MainThread, observer, &deep);
  deep.Before = [&] { MainThread.RunAndWait([&] { engine.Cancel(); }); };
  engine.IPRangeScan({Text(1)}, Prefs);
  const auto calls = Probes.Calls(Ip(1));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "IPv6"), 1) << "only the first scan looked";
  EXPECT_EQ(Listed(1).OS, "Deep OS");
  EXPECT_TRUE(Listed(1).IPv6Address.empty());
  EXPECT_TRUE(observer.Rows[0].Time.empty());
}

TEST_F(ScanEngineTest, CancelAfterTheLastCheckSkipsDeepAndIPv6ButFinishes) {
  Prefs.Extra = true;
  Prefs.IPv6 = true;
  Probes.Hosts[Ip(5).Value].Ping = 1;
  Probes.Hosts[Ip(5).Value].ReverseName = "five";
  Probes.Hosts[Ip(5).Value].IPv6 = {{"five", "FE80::5"}};
  TScriptedDeepStage deep;
  Engine(&deep);
  CancelAt("ARP", 5);
  Scan({5});
  EXPECT_EQ(deep.Runs, 0);
  EXPECT_EQ(Probes.Calls(Ip(5)).back(), "LocalMAC");
  EXPECT_EQ(Observer.Rows[0].Time, "00:00:00");
  EXPECT_EQ(Observer.Rows[0].Icon, TThreadRowIcon::FinishedAlive);
  EXPECT_EQ(Observer.Position, 1);
}

TEST_F(ScanEngineTest, ManyHostsOnManyWorkers) {
  std::vector<std::string> texts;
  for (int host = 1; host <= 254; ++host) {
    THostScript& script = Probes.Hosts[Ip(host).Value];
    if (host % 3 == 0)
      script.Ping = host % 7;
    if (host % 5 == 0)
      script.ReverseName = "h" + std::to_string(host);
    texts.push_back(Text(host));
  }
  Prefs.ARP = true;
  auto& engine = Engine(nullptr, 50);
  engine.RunRescanCommand(texts, Prefs);
  EXPECT_EQ(engine.Progress(), 254);
  EXPECT_EQ(List.Count(), 84 + 50 - 16);
  EXPECT_EQ(Observer.Rows.size(), 254U);
  for (const auto& row : Observer.Rows)
    EXPECT_NE(row.Icon, TThreadRowIcon::Failed);
  // The pool size can change between scans.
  engine.SetThreadNumber(3);
  engine.RunRescanCommand(texts, Prefs);
  EXPECT_EQ(engine.Progress(), 254);
  EXPECT_EQ(List.Count(), 84 + 50 - 16);
}

// Races and stale writes: the task's reports are merged by address and what
// the user did by hand while the task ran wins: a deletion that shifts the rows does not make the
// task write into another row (or fail), an edited name and description stay, and a deleted row
// is not added back.
TEST_F(ScanEngineTest, HandEditsDuringATaskAreNotUndoneByItsReports) {
  std::int64_t count = 0;
  model::TNetObject one;
  model::ClearNetObject(one);
  one.IPv4 = Ip(1);
  one.IPv4Address = Text(1);
  one.Name = "one";
  List.AddDevice(-1, one, false, count);
  model::TNetObject two = one;
  two.IPv4 = Ip(2);
  two.IPv4Address = Text(2);
  two.Name = "two";
  List.AddDevice(-1, two, false, count);
  THostScript& host = Probes.Hosts[Ip(2).Value];
  host.Ping = 1;
  host.ReverseName = "probe-name";
  host.ARPMAC = "00-50-56-C0-00-08";
  host.ARPTime = 1;
  Probes.OnStep = [this](const std::string& step, TIPv4 address) {
    if (step != "ARP" || address != Ip(2))
      return;
    List.DeletePositions({0}); // host 2 moves from row 1 to row 0
    List.EditByHand(0, [](devices::TDeviceTexts& texts) {
      texts.Name = "mine";
      texts.Desc = "by hand";
      return true;
    });
  };
  Scan({2});
  EXPECT_EQ(List.Count(), 1);
  const auto record = Listed(2);
  EXPECT_EQ(record.Name, "mine");
  EXPECT_EQ(record.Desc, "by hand");
  EXPECT_EQ(record.MACAddress, "00-50-56-C0-00-08") << "the rest of the report still merges";
  ASSERT_EQ(Observer.Rows.size(), 1U);
  EXPECT_EQ(Observer.Rows[0].Icon, TThreadRowIcon::FinishedAlive) << Observer.Rows[0].Time;
}

TEST_F(ScanEngineTest, ARowDeletedOrClearedDuringItsTaskStaysSo) {
  for (const int host : {1, 2}) {
    Probes.Hosts[Ip(host).Value].Ping = 1;
    Probes.Hosts[Ip(host).Value].ARPMAC = "00-50-56-C0-00-0" + std::to_string(host);
  }
  Probes.OnStep = [this](const std::string& step, TIPv4 address) {
    if (step != "ARP")
      return;
    const int position = List.IndexOfIPv4(address);
    ASSERT_GE(position, 0);
    if (address == Ip(1))
      List.DeletePositions({position});
    else
      List.ClearContent(static_cast<std::size_t>(position));
  };
  Scan({1, 2}, 1);
  model::TNetObject record;
  EXPECT_FALSE(List.FindObject(Ip(1), record)) << "a deleted row is not added back";
  ASSERT_TRUE(List.FindObject(Ip(2), record));
  EXPECT_EQ(record.MACAddress, "") << "a cleared row takes nothing more from the task";
  EXPECT_EQ(record.PingTime, -1);
  for (const auto& row : Observer.Rows)
    EXPECT_NE(row.Icon, TThreadRowIcon::Failed) << row.Time;
}

} // namespace
} // namespace ostrel::scan
