#include "core/discovery/NetworkConfiguration.h"

#include "support/NetworkFakes.h"

#include <gtest/gtest.h>

namespace ostrel::discovery {
namespace {

using testing::TFakeNetworkSource;
using testing::TwoAdapterSnapshot;

TEST(NetworkConfigurationTest, AdaptersCarryEveryFieldTheSystemKnows) {
  const TNetworkPicture picture = BuildNetworkPicture(TwoAdapterSnapshot());
  ASSERT_EQ(picture.Adapters.size(), 2U) << "the loopback interface is no adapter";
  const TAdapter& eth = picture.Adapters[0];
  EXPECT_EQ(eth.Name, "eth0");
  EXPECT_EQ(eth.Description, "eth0 (e1000e)");
  EXPECT_EQ(eth.Alias, "eth0") << "without an alias the name serves";
  EXPECT_EQ(eth.MACAddress, "00:1A:2B:3C:4D:5E");
  EXPECT_EQ(eth.MaxSpeed, 1000000000U);
  EXPECT_EQ(eth.MTU, 1500U);
  EXPECT_EQ(eth.Typ, TAdapterType::Ethernet);
  EXPECT_EQ(eth.AdminStatus, TAdapterAdminStatus::Up);
  EXPECT_EQ(eth.OperStatus, TAdapterOperationalStatus::Operational);
  EXPECT_EQ(eth.StatusNumber, 5U);
  EXPECT_EQ(eth.IPv4Address,
            (std::vector<std::string>{"10.1.2.200=255.255.255.128", "10.1.2.201=255.255.255.128"}));
  EXPECT_EQ(eth.IPv6Address, (std::vector<std::string>{"FD00:0:0:0:0:0:0:40"}));
  EXPECT_EQ(eth.GatewaysV4, (std::vector<std::string>{"10.1.2.1=255.255.255.255"}));
  EXPECT_EQ(eth.GatewaysV6.size(), 1U);
  EXPECT_EQ(eth.DHCPServersV4, (std::vector<std::string>{"10.1.2.1=255.255.255.255"}));
  EXPECT_EQ(eth.DHCPEnabled, std::optional<bool>(true));
  EXPECT_EQ(eth.DNSServersV4, (std::vector<std::string>{"10.1.2.1"}));
  EXPECT_EQ(eth.DNSSuffix, "corp.example");
  EXPECT_EQ(eth.IntfIdx, 2U);
  EXPECT_TRUE(eth.PrimaryWINSV4.empty());

  const TAdapter& wifi = picture.Adapters[1];
  EXPECT_EQ(wifi.Alias, "Office Wi-Fi");
  EXPECT_EQ(wifi.Typ, TAdapterType::IEEE80211);
  EXPECT_EQ(wifi.AdminStatus, TAdapterAdminStatus::Down);
  EXPECT_EQ(wifi.OperStatus, TAdapterOperationalStatus::NonOperational);
  EXPECT_EQ(wifi.IPv4Address, (std::vector<std::string>{"0.0.0.0=0.0.0.0"}));
  EXPECT_FALSE(wifi.DHCPEnabled.has_value()) << "unknown stays unknown";

  EXPECT_EQ(picture.DNSServersV4, (std::vector<std::string>{"10.1.2.1"}));
  EXPECT_EQ(picture.DNSServersV6, (std::vector<std::string>{"fd00::53"}));
  EXPECT_EQ(picture.BestInterfaceIdx, 2U);
}

TEST(NetworkConfigurationTest, AddressTableAndArpRows) {
  const TNetworkPicture picture = BuildNetworkPicture(TwoAdapterSnapshot());
  ASSERT_EQ(picture.AddressTable.size(), 3U) << "the IPv4 addresses, loopback included";
  EXPECT_EQ(picture.AddressTable[0].IP, "127.0.0.1");
  EXPECT_EQ(picture.AddressTable[0].Mask, "255.0.0.0");
  EXPECT_EQ(picture.AddressTable[1].Typ, kAddressPrimary | kAddressDynamic);
  EXPECT_EQ(picture.AddressTable[2].Typ, 0) << "a permanent secondary address";
  ASSERT_EQ(picture.ARP.size(), 4U);
  EXPECT_EQ(picture.ARP[0].Physical, "00:50:56:01:02:03");
  EXPECT_EQ(picture.ARP[0].Mask, "255.255.255.0");
  EXPECT_EQ(picture.ARP[1].ARPType, 2U);
  EXPECT_EQ(picture.ARP[2].ARPType, 4U);
}

TEST(NetworkConfigurationTest, OperStatusFromLinkState) {
  const struct {
    bool AdminUp;
    os::TLinkOperState State;
    bool Carrier;
    TAdapterOperationalStatus Status;
  } cases[] = {
      {false, os::TLinkOperState::Up, true, TAdapterOperationalStatus::NonOperational},
      {true, os::TLinkOperState::Up, true, TAdapterOperationalStatus::Operational},
      {true, os::TLinkOperState::Down, false, TAdapterOperationalStatus::Disconnected},
      {true, os::TLinkOperState::Dormant, true, TAdapterOperationalStatus::Connecting},
      {true, os::TLinkOperState::Unknown, true, TAdapterOperationalStatus::Operational},
      {true, os::TLinkOperState::Unknown, false, TAdapterOperationalStatus::Disconnected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Status));
    os::TOsNetworkSnapshot snapshot;
    os::TOsLink link;
    link.Index = 5;
    link.Name = "x0";
    link.AdminUp = c.AdminUp;
    link.OperState = c.State;
    link.Carrier = c.Carrier;
    snapshot.Links = {link};
    EXPECT_EQ(BuildNetworkPicture(snapshot).Adapters.at(0).OperStatus, c.Status);
  }
}

TEST(NetworkConfigurationTest, FirstOperationalFallsBackToAnAddressedAdapter) {
  auto snapshot = TwoAdapterSnapshot();
  EXPECT_EQ(FindFirstOperational(BuildNetworkPicture(snapshot).Adapters), 0);
  snapshot.Links[1].Carrier = false;
  snapshot.Links[1].OperState = os::TLinkOperState::Down;
  EXPECT_EQ(FindFirstOperational(BuildNetworkPicture(snapshot).Adapters), 0)
      << "not operational but it has an IPv4 address";
  snapshot.Addresses.clear();
  EXPECT_EQ(FindFirstOperational(BuildNetworkPicture(snapshot).Adapters), -1);
  snapshot.BestInterface.reset();
  EXPECT_EQ(BuildNetworkPicture(snapshot).BestInterfaceIdx, 0U);
}

TEST(NetworkConfigurationTest, CurrentInterfaceAndLookups) {
  TFakeNetworkSource source(TwoAdapterSnapshot());
  TNetworkConfiguration config(source);
  EXPECT_EQ(config.CurrentIP(), "10.1.2.200") << "an empty table is read first";
  EXPECT_EQ(source.Reads, 1);
  EXPECT_EQ(config.CurrentMAC(), "00:1A:2B:3C:4D:5E");
  EXPECT_EQ(config.CurrentNetwork(), "eth0");
  EXPECT_EQ(config.CurrentAdapterName(), "eth0");
  EXPECT_EQ(config.CurrentAddressAndMask(),
            std::make_pair(std::string("10.1.2.200"), std::string("255.255.255.128")));
  EXPECT_EQ(source.Reads, 1) << "a filled table is not read again";
  EXPECT_EQ(config.FindAdapter(3), 1);
  EXPECT_EQ(config.FindAdapter(9), -1);
  EXPECT_EQ(config.FindAddress("10.1.2.201"), 2);
  EXPECT_EQ(config.FindAddressByIndex(2), 1);
  EXPECT_FALSE(config.GetAdapter(2).has_value());
  EXPECT_FALSE(config.GetAdapter(-1).has_value());

  auto vpn = TwoAdapterSnapshot();
  vpn.BestInterface = 3; // a tunnel without IPv4 address took the default route
  source.Set(vpn);
  config.RefreshData();
  EXPECT_EQ(config.CurrentIP(), "");
  EXPECT_FALSE(config.CurrentAddressAndMask().has_value());
  EXPECT_EQ(config.CurrentNetwork(), "Office Wi-Fi");
}

TEST(NetworkConfigurationTest, TrafficReadsTheCountersOrZero) {
  TFakeNetworkSource source(TwoAdapterSnapshot());
  source.SetTraffic(2, {5000000000ULL, 7});
  TNetworkConfiguration config(source);
  std::uint64_t in = 1;
  std::uint64_t out = 1;
  config.GetTraffic(2, in, out);
  EXPECT_EQ(in, 5000000000ULL) << "64-bit counters pass 4 GiB";
  EXPECT_EQ(out, 7U);
  config.GetTraffic(4, in, out);
  EXPECT_EQ(in, 0U);
  EXPECT_EQ(out, 0U);
}

TEST(NetworkConfigurationTest, ImageIndexAndTypes) {
  const struct {
    std::uint32_t Type;
    std::uint32_t Status;
    int Image;
  } cases[] = {{6, 5, 7},   {6, 3, 0}, {71, 5, 8}, {237, 4, 8},  {131, 5, 11},
               {24, 5, 10}, {1, 5, 1}, {23, 5, 2}, {244, 5, 12}, {999, 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Type);
    EXPECT_EQ(InterfaceImageIndex(c.Type, c.Status), c.Image);
  }
  EXPECT_EQ(AdapterTypeFromNumber(144), TAdapterType::IEEE1394);
  EXPECT_EQ(AdapterTypeFromNumber(7), TAdapterType::Other);
  EXPECT_EQ(PrefixToMask(0), "0.0.0.0");
  EXPECT_EQ(PrefixToMask(20), "255.255.240.0");
  EXPECT_EQ(PrefixToMask(32), "255.255.255.255");
}

} // namespace
} // namespace ostrel::discovery
