#include "cli/Cli.h"
#include "cli/InterfacesCommand.h"
#include "core/discovery/IPRangeRows.h"
#include "core/discovery/NetworkChangeNotifier.h"
#include "core/discovery/NetworkConfiguration.h"
#include "core/discovery/TrafficSeries.h"
#include "platform/linux/LinuxNetworkSource.h"

#include <gtest/gtest.h>

#include <net/if.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

namespace ostrel::discovery {
namespace {

using namespace std::chrono_literals;

bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Two namespaces joined by a veth pair: "us" (where the checks run) with wan0 10.77.0.2/29 and
// a default route via the peer 10.77.0.1. No namespace has a way out.
class TLocalLab {
public:
  TLocalLab() : FPrefix("ostlocal" + std::to_string(getpid())) {}
  ~TLocalLab() {
    Shell("ip netns del " + Us());
    Shell("ip netns del " + Peer());
  }
  TLocalLab(const TLocalLab&) = delete;
  TLocalLab& operator=(const TLocalLab&) = delete;

  bool Build() {
    if (geteuid() != 0 || !Shell("ip -V"))
      return false;
    return Shell("ip netns add " + Us()) && Shell("ip netns add " + Peer()) &&
           Shell("ip -n " + Us() + " link add wan0 type veth peer name peer0 netns " + Peer()) &&
           Shell("ip -n " + Us() + " link set lo up") &&
           Shell("ip -n " + Us() + " addr add 10.77.0.2/29 dev wan0") &&
           Shell("ip -n " + Us() + " link set wan0 up") &&
           Shell("ip -n " + Peer() + " addr add 10.77.0.1/29 dev peer0") &&
           Shell("ip -n " + Peer() + " link set peer0 up") &&
           Shell("ip -n " + Us() + " route add default via 10.77.0.1");
  }
  [[nodiscard]] std::string Us() const { return FPrefix + "us"; }
  [[nodiscard]] std::string Peer() const { return FPrefix + "peer"; }

private:
  std::string FPrefix;
};

bool InChild() {
  return std::getenv("OSTREL_LOCAL_LAB_PEER") != nullptr;
}

std::string PeerNamespace() {
  return std::getenv("OSTREL_LOCAL_LAB_PEER");
}

const TAdapter* AdapterNamed(const std::vector<TAdapter>& adapters, const std::string& name) {
  for (const TAdapter& adapter : adapters) {
    if (adapter.Name == name)
      return &adapter;
  }
  return nullptr;
}

// Waits (bounded) until the count reaches the expected value.
bool WaitFor(const std::atomic<int>& count, int expected, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (count.load() < expected && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(10ms);
  return count.load() >= expected;
}

TEST(LocalNetworkLab, PictureRangeAndCurrentInterface) {
  if (!InChild())
    GTEST_SKIP() << "runs only inside the lab namespace";
  platform::linux_os::TLinuxNetworkSource source;
  TNetworkConfiguration config(source);
  config.RefreshData();
  const auto adapters = config.Adapters();
  const TAdapter* wan = AdapterNamed(adapters, "wan0");
  ASSERT_NE(wan, nullptr);
  EXPECT_EQ(adapters.size(), 1U) << "lo is no adapter";
  EXPECT_EQ(wan->IntfIdx, ::if_nametoindex("wan0"));
  EXPECT_EQ(wan->IPv4Address, (std::vector<std::string>{"10.77.0.2=255.255.255.248"}));
  EXPECT_EQ(wan->GatewaysV4, (std::vector<std::string>{"10.77.0.1=255.255.255.255"}));
  EXPECT_EQ(wan->OperStatus, TAdapterOperationalStatus::Operational);
  EXPECT_EQ(wan->Description, "wan0 (veth)");
  EXPECT_FALSE(wan->IPv6Address.empty()) << "the link-local address";
  EXPECT_EQ(config.BestInterfaceIdx(), wan->IntfIdx) << "the route lookup for 8.8.8.8";
  EXPECT_EQ(config.CurrentIP(), "10.77.0.2");

  const TIPRangeRows rows = BuildIPRangeRows(config.Picture());
  ASSERT_EQ(rows.Interfaces.size(), 1U);
  const auto [first, last] = RangeFromAddressAndMask(net::StrToIPv4(rows.Interfaces[0].Texts[1]),
                                                     net::StrToIPv4(rows.Interfaces[0].Texts[2]));
  EXPECT_EQ(net::IPv4ToStr(first), "10.77.0.1");
  EXPECT_EQ(net::IPv4ToStr(last), "10.77.0.6");
  bool gatewayRow = false;
  for (const auto& row : rows.Servers)
    gatewayRow = gatewayRow || (row.Texts[0] == "Gateway" && row.Texts[1] == "10.77.0.1");
  EXPECT_TRUE(gatewayRow);

  ASSERT_TRUE(Shell("ip addr add 10.77.0.20/24 dev wan0"));
  ASSERT_TRUE(Shell("ip link add lan0 type veth peer name lan0p"));
  ASSERT_TRUE(Shell("ip addr add 192.168.50.1/24 dev lan0"));
  config.RefreshData();
  const auto more = config.Adapters();
  ASSERT_NE(AdapterNamed(more, "wan0"), nullptr);
  EXPECT_EQ(AdapterNamed(more, "wan0")->IPv4Address.size(), 2U);
  ASSERT_NE(AdapterNamed(more, "lan0"), nullptr);
  EXPECT_EQ(AdapterNamed(more, "lan0")->OperStatus, TAdapterOperationalStatus::NonOperational);
  EXPECT_TRUE(Shell("ip link del lan0"));
  EXPECT_TRUE(Shell("ip addr del 10.77.0.20/24 dev wan0"));
}

TEST(LocalNetworkLab, ChangesAreReportedWithinASecond) {
  if (!InChild())
    GTEST_SKIP() << "runs only inside the lab namespace";
  platform::linux_os::TLinuxNetworkSource source;
  TNetworkConfiguration config(source);
  platform::linux_os::TNetlinkChangeWatcher watcher;
  std::atomic<int> changes{0};
  TNetworkChangeNotifier notifier(watcher, [&] {
    config.RefreshData();
    ++changes;
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(changes.load(), 0) << "nothing changed yet";

  ASSERT_TRUE(Shell("ip addr add 10.77.0.3/29 dev wan0"));
  ASSERT_TRUE(WaitFor(changes, 1, 1s)) << "an added address";
  EXPECT_NE(config.FindAddress("10.77.0.3"), -1);

  ASSERT_TRUE(Shell("ip link set wan0 down")); // the cable is pulled
  ASSERT_TRUE(WaitFor(changes, 2, 1s)) << "a link going down";
  EXPECT_EQ(config.GetAdapter(config.FindAdapter(::if_nametoindex("wan0")))->OperStatus,
            TAdapterOperationalStatus::NonOperational);
  EXPECT_TRUE(config.GetAdapter(config.FindAdapter(::if_nametoindex("wan0")))->GatewaysV4.empty())
      << "the default route went with the link";

  ASSERT_TRUE(Shell("ip link add tun0 type veth peer name tun0p")); // a VPN link appears
  ASSERT_TRUE(Shell("ip link set tun0 up"));
  ASSERT_TRUE(WaitFor(changes, 3, 1s)) << "a new link";
  EXPECT_NE(config.FindAdapter(::if_nametoindex("tun0")), -1);

  Shell("ip link del tun0");
  Shell("ip link set wan0 up");
  Shell("ip route add default via 10.77.0.1");
  Shell("ip addr del 10.77.0.3/29 dev wan0");
}

TEST(LocalNetworkLab, CountersAndRatesFollowTheTraffic) {
  if (!InChild())
    GTEST_SKIP() << "runs only inside the lab namespace";
  platform::linux_os::TLinuxNetworkSource source;
  TNetworkConfiguration config(source);
  const std::uint32_t wan = ::if_nametoindex("wan0");
  std::uint64_t inBefore = 0;
  std::uint64_t outBefore = 0;
  config.GetTraffic(wan, inBefore, outBefore);
  TTrafficSeries series;
  series.Reset();
  (void)series.Tick(inBefore, outBefore, 1000);
  const auto start = std::chrono::steady_clock::now();
  // 200 datagrams of 1000 bytes from the peer to us (port 9: nobody listens; the kernel
  // answers each with an ICMP error, which is our upload).
  ASSERT_TRUE(Shell("ip netns exec " + PeerNamespace() +
                    " python3 -c \"import socket; s = socket.socket(socket.AF_INET, "
                    "socket.SOCK_DGRAM); [s.sendto(b'x' * 1000, ('10.77.0.2', 9)) for _ in "
                    "range(200)]\""));
  std::this_thread::sleep_for(200ms);
  std::uint64_t in = 0;
  std::uint64_t out = 0;
  config.GetTraffic(wan, in, out);
  EXPECT_GE(in - inBefore, 200U * 1000U);
  EXPECT_GT(out, outBefore);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
  const auto tick = series.Tick(in, out, elapsed);
  EXPECT_TRUE(tick.Drawn);
  EXPECT_GT(tick.Down, 200.0 * 1000.0 / static_cast<double>(elapsed) - 1.0);
  EXPECT_DOUBLE_EQ(series.Download().back(), tick.Down);
}

TEST(LocalNetworkLab, CliListsInterfacesAndScansTheLocalNetwork) {
  if (!InChild())
    GTEST_SKIP() << "runs only inside the lab namespace";
  std::ostringstream out;
  std::ostringstream err;
  cli::TCliContext context{out, err};
  EXPECT_EQ(cli::RunCli({"interfaces", "--json"}, context), cli::kExitOk) << err.str();
  EXPECT_NE(out.str().find("\"name\": \"wan0\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"gateways\": [\"10.77.0.1\"]"), std::string::npos);

  out.str("");
  err.str("");
  const int code = cli::RunCli(
      {"scan", "--local", "--no-netbios", "--timeout", "300", "--retries", "1", "--threads", "8"},
      context);
  EXPECT_EQ(code, cli::kExitOk) << err.str();
  EXPECT_NE(err.str().find("10.77.0.1 - 10.77.0.6"), std::string::npos) << err.str();
  EXPECT_NE(out.str().find("10.77.0.1"), std::string::npos) << "the peer answers\n" << out.str();
}

TEST(LocalNetworkLab, RunInNamespaces) {
  if (InChild())
    GTEST_SKIP() << "the child runs only the checks";
  TLocalLab lab;
  if (!lab.Build())
    GTEST_SKIP() << "network namespaces cannot be made here (needs root and iproute2)";
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  ASSERT_GT(length, 0);
  const std::string command =
      "timeout 90 ip netns exec " + lab.Us() + " env OSTREL_LOCAL_LAB_PEER=" + lab.Peer() + " " +
      std::string(self) + " --gtest_filter='LocalNetworkLab.*:-LocalNetworkLab.RunInNamespaces'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace
} // namespace ostrel::discovery
