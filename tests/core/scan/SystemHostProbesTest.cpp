// The ARP-cache and adapter snapshots that every task of a scan shares are read
// once per scan (an empty table too) and never emptied while another task reads them.
#include "core/scan/SystemHostProbes.h"

#include "core/probes/ProbeFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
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
  test::TFakeIcmp Icmp;
  test::TFakeNodeStatusTransport NodeStatus;
  test::TFakeResolver Resolver;
  test::TFakeTcpConnector Tcp;
  test::TFakeArpRequester Arp;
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

} // namespace
} // namespace ostrel::scan
