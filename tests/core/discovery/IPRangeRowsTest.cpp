#include "core/discovery/IPRangeRows.h"

#include "support/NetworkFakes.h"

#include <gtest/gtest.h>

namespace ostrel::discovery {
namespace {

TEST(IPRangeRowsTest, RangeFromAddressAndMask) {
  const struct {
    const char* Address;
    const char* Mask;
    const char* First;
    const char* Last;
  } cases[] = {
      {"10.1.2.200", "255.255.255.128", "10.1.2.129", "10.1.2.254"},
      {"10.1.2.20", "255.255.255.128", "10.1.2.1", "10.1.2.126"},
      {"172.16.5.9", "255.255.0.0", "172.16.0.1", "172.16.255.254"},
      {"192.168.1.77", "255.255.255.0", "192.168.1.1", "192.168.1.254"},
      {"10.9.8.7", "255.0.0.0", "10.0.0.1", "10.255.255.254"},
      {"10.20.30.40", "255.255.240.0", "10.20.16.1", "10.20.31.254"},
      {"8.8.4.4", "255.255.255.255", "8.8.4.4", "8.8.4.4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Address);
    const auto [first, last] =
        RangeFromAddressAndMask(net::StrToIPv4(c.Address), net::StrToIPv4(c.Mask));
    EXPECT_EQ(net::IPv4ToStr(first), c.First);
    EXPECT_EQ(net::IPv4ToStr(last), c.Last);
  }
}

TEST(IPRangeRowsTest, NetworkHostRange) {
  const struct {
    const char* Address;
    const char* Mask;
    const char* First;
    const char* Last;
  } cases[] = {
      {"10.1.2.200", "255.255.255.128", "10.1.2.129", "10.1.2.254"},
      {"172.16.5.9", "255.255.0.0", "172.16.0.1", "172.16.255.254"},
      {"10.0.0.1", "255.255.255.254", "10.0.0.0", "10.0.0.1"},
      {"10.0.0.1", "255.255.255.255", "10.0.0.1", "10.0.0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Address);
    const auto [first, last] = NetworkHostRange(net::StrToIPv4(c.Address), net::StrToIPv4(c.Mask));
    EXPECT_EQ(net::IPv4ToStr(first), c.First);
    EXPECT_EQ(net::IPv4ToStr(last), c.Last);
  }
}

TEST(IPRangeRowsTest, RowsOfTheThreeTabs) {
  auto snapshot = testing::TwoAdapterSnapshot();
  // A second adapter on the same gateway, and a DNS server also given by the adapter.
  os::TOsLink second = snapshot.Links[1];
  second.Index = 7;
  second.Name = "eth1";
  snapshot.Links.push_back(second);
  snapshot.Routes.push_back({false, {}, 0, {10, 1, 2, 1}, 7});
  const TIPRangeRows rows = BuildIPRangeRows(BuildNetworkPicture(snapshot));

  ASSERT_EQ(rows.Interfaces.size(), 3U);
  const TIPRangeRow& eth = rows.Interfaces[0];
  EXPECT_EQ(eth.Key, 2U);
  EXPECT_EQ(eth.Texts, (std::array<std::string, 6>{"eth0 (e1000e)", "10.1.2.200", "255.255.255.128",
                                                   "00:1A:2B:3C:4D:5E", "eth0", "Ethernet"}));
  EXPECT_EQ(eth.ImageIndex, 7);
  EXPECT_EQ(rows.Interfaces[1].Texts[1], "0.0.0.0") << "an adapter without IPv4 address";
  EXPECT_EQ(rows.Interfaces[1].ImageIndex, 0);

  std::vector<std::string> servers;
  for (const auto& row : rows.Servers)
    servers.push_back(row.Texts[0] + " " + row.Texts[1] + " " + row.Texts[2]);
  EXPECT_EQ(servers,
            (std::vector<std::string>{"DHCP 10.1.2.1 255.255.255.255", "DNS 10.1.2.1 255.255.255.0",
                                      "Gateway 10.1.2.1 255.255.255.255"}))
      << "one gateway row for two adapters, sorted by name";

  std::vector<std::string> arp;
  for (const auto& row : rows.ARP)
    arp.push_back(row.Texts[0] + " " + row.Texts[1]);
  EXPECT_EQ(arp, (std::vector<std::string>{"Dynamic 10.1.2.1", "Static 10.1.2.10"}))
      << "invalid rows and repeats are left out";
}

TEST(IPRangeRowsTest, DnsRowsAreNotDeduplicated) {
  TNetworkPicture picture;
  picture.DNSServersV4 = {"10.0.0.53", "10.0.0.53"};
  const auto rows = BuildIPRangeRows(picture);
  ASSERT_EQ(rows.Servers.size(), 2U);
  const auto [first, last] = RangeFromAddressAndMask(net::StrToIPv4(rows.Servers[0].Texts[1]),
                                                     net::StrToIPv4(rows.Servers[0].Texts[2]));
  EXPECT_EQ(net::IPv4ToStr(first), "10.0.0.1");
  EXPECT_EQ(net::IPv4ToStr(last), "10.0.0.254");
}

} // namespace
} // namespace ostrel::discovery
