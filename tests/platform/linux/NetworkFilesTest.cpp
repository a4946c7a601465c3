#include "platform/linux/NetworkFiles.h"

#include <gtest/gtest.h>

namespace ostrel::platform::linux_os {
namespace {

TEST(NetworkFilesTest, ResolvConf) {
  const auto conf = ParseResolvConf("# written by hand\n"
                                    "domain corp.example\n"
                                    "search lab.example corp.example\n"
                                    "nameserver 10.0.0.53\n"
                                    "; old server\n"
                                    "nameserver   fd00::53  \n"
                                    "nameserver\n"
                                    "options edns0\n");
  EXPECT_EQ(conf.Servers, (std::vector<std::string>{"10.0.0.53", "fd00::53"}));
  EXPECT_EQ(conf.Suffix, "lab.example") << "search wins over domain";
  EXPECT_FALSE(IsResolvedStub(conf));
  EXPECT_TRUE(IsResolvedStub(ParseResolvConf("nameserver 127.0.0.53\noptions edns0 trust-ad\n")));
  EXPECT_FALSE(IsResolvedStub(ParseResolvConf("")));
}

TEST(NetworkFilesTest, NetworkdLeaseAndLinkState) {
  const auto lease = ParseNetworkdLease("# This is private data. Do not parse.\n"
                                        "ADDRESS=192.168.1.20\n"
                                        "NETMASK=255.255.255.0\n"
                                        "SERVER_ADDRESS=192.168.1.1\n"
                                        "DNS=192.168.1.1 1.1.1.1\n"
                                        "DOMAINNAME=home.example\n");
  ASSERT_TRUE(lease.has_value());
  EXPECT_EQ(lease->Server, "192.168.1.1");
  EXPECT_EQ(lease->DnsServers, (std::vector<std::string>{"192.168.1.1", "1.1.1.1"}));
  EXPECT_EQ(lease->DomainName, "home.example");
  EXPECT_FALSE(ParseNetworkdLease("").has_value()) << "no file, no lease";

  const auto state = ParseNetworkdLinkState("ADMIN_STATE=configured\n"
                                            "DNS=10.1.1.1 fd00::1\n"
                                            "DOMAINS=a.example b.example\n");
  EXPECT_EQ(state.DnsServers, (std::vector<std::string>{"10.1.1.1", "fd00::1"}));
  EXPECT_EQ(state.Domain, "a.example");
}

TEST(NetworkFilesTest, DhclientTakesTheLastLeaseOfTheInterface) {
  const char* text = R"(lease {
  interface "eth0";
  fixed-address 10.0.0.5;
  option dhcp-server-identifier 10.0.0.1;
  option domain-name-servers 10.0.0.1,10.0.0.2;
  option domain-name "old.example";
}
lease {
  interface "wlan0";
  option dhcp-server-identifier 172.16.0.1;
}
lease {
  interface "eth0";
  fixed-address 10.0.0.6;
  option dhcp-server-identifier 10.0.0.254;
  option domain-name-servers 10.0.0.254;
  option domain-name "new.example";
}
)";
  const auto eth0 = ParseDhclientLeases(text, "eth0");
  ASSERT_TRUE(eth0.has_value());
  EXPECT_EQ(eth0->Server, "10.0.0.254");
  EXPECT_EQ(eth0->DnsServers, (std::vector<std::string>{"10.0.0.254"}));
  EXPECT_EQ(eth0->DomainName, "new.example");
  const auto wlan = ParseDhclientLeases(text, "wlan0");
  ASSERT_TRUE(wlan.has_value());
  EXPECT_EQ(wlan->Server, "172.16.0.1");
  EXPECT_FALSE(ParseDhclientLeases(text, "eth1").has_value());
  EXPECT_FALSE(ParseDhclientLeases("lease {\n interface \"eth0\";\n", "eth0").has_value())
      << "an unfinished lease is not taken";
}

TEST(NetworkFilesTest, NetworkManagerLeaseNames) {
  const struct {
    const char* File;
    const char* Interface;
    TLeaseFormat Format;
  } cases[] = {
      {"internal-3f1c2a9e-7d7b-4d3c-9f0e-1a2b3c4d5e6f-eth0.lease", "eth0", TLeaseFormat::Networkd},
      {"dhclient-3f1c2a9e-7d7b-4d3c-9f0e-1a2b3c4d5e6f-wlp2s0.lease", "wlp2s0",
       TLeaseFormat::Dhclient},
      {"internal-3f1c2a9e-eth0.lease", "th0", TLeaseFormat::None},
      {"internal-3f1c2a9e-eth0.lease", "eth1", TLeaseFormat::None},
      {"internal--eth0.lease", "eth0", TLeaseFormat::None},
      {"timestamps", "eth0", TLeaseFormat::None},
      {"internal-x-eth0.lease", "", TLeaseFormat::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    EXPECT_EQ(NetworkManagerLeaseFormat(c.File, c.Interface), c.Format);
  }
}

} // namespace
} // namespace ostrel::platform::linux_os
