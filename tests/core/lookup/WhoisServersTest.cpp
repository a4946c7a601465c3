#include "core/lookup/WhoisServers.h"

#include <gtest/gtest.h>

#include <set>

namespace ostrel::lookup {
namespace {

TEST(WhoisServersTest, TableHoldsTheRegistriesAndDomainsInTheirOrder) {
  const auto& table = DefaultWhoisServers();
  ASSERT_EQ(table.size(), 117U); // 5 registries, 17 generic and 95 country domains
  EXPECT_EQ(table[0].first, "arin");
  EXPECT_EQ(table[4].first, "afrinic");
  EXPECT_EQ(table[5].first, "asia");
  EXPECT_EQ(table[21].first, "museum");
  EXPECT_EQ(table[22].first, "ac");
  EXPECT_EQ(table.back().first, "pe");
  std::set<std::string> keys;
  for (const auto& [key, server] : table) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(keys.insert(key).second) << "listed twice";
    EXPECT_FALSE(server.empty());
    EXPECT_TRUE(ParseWhoisEndpoint(server).has_value());
  }
  EXPECT_EQ(FindWhoisServer(table, "COM"), "whois.verisign-grs.com");
  EXPECT_EQ(FindWhoisServer(table, "zz"), "");
}

TEST(WhoisServersTest, RoutesEntriesByRegistryOrTopLevelDomain) {
  struct TCase {
    std::string_view Entry;
    std::string_view Server;
    std::string_view Query;
    bool IsAddress;
  };
  const TCase cases[] = {
      {"8.8.8.8", kGenericWhoisServer, "8.8.8.8", true},
      {"62.1.2.3", "whois.ripe.net", "62.1.2.3", true},
      {"63.1.2.3", "whois.arin.net", "n 63.1.2.3", true},
      {"1.1.1.1", "whois.apnic.net", "1.1.1.1", true},
      {"223.255.0.1", "whois.apnic.net", "223.255.0.1", true},
      {"190.0.0.1", "whois.lacnic.net", "190.0.0.1", true},
      {"224.0.0.1", kGenericWhoisServer, "224.0.0.1", true},
      {"example.com", "whois.verisign-grs.com", "example.com", false},
      {"WWW.Example.COM", "whois.verisign-grs.com", "Example.COM", false},
      {"shop.example.de", "whois.denic.de", "shop.example.de", false},
      {"example.zz", "whois.nic.zz", "example.zz", false},
      {"0.0.0.0", "whois.nic.0", "0.0.0.0", false},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Entry);
    const TWhoisRoute route = RouteWhoisQuery(DefaultWhoisServers(), item.Entry);
    EXPECT_EQ(route.Server, item.Server);
    EXPECT_EQ(route.Query, item.Query);
    EXPECT_EQ(route.IsAddress, item.IsAddress);
  }
}

TEST(WhoisServersTest, ParsesServerEndpoints) {
  struct TCase {
    std::string_view Text;
    std::optional<TWhoisEndpoint> Expected;
  };
  const TCase cases[] = {
      {"whois.example", TWhoisEndpoint{"whois.example", 43}},
      {"127.0.0.1:4343", TWhoisEndpoint{"127.0.0.1", 4343}},
      {"whois://whois.example:4321/", TWhoisEndpoint{"whois.example", 4321}},
      {"[::1]:44", TWhoisEndpoint{"::1", 44}},
      {"host:0", std::nullopt},
      {"host:65536", std::nullopt},
      {"host:", std::nullopt},
      {"host:4x", std::nullopt},
      {"", std::nullopt},
      {"bad host", std::nullopt},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Text);
    EXPECT_EQ(ParseWhoisEndpoint(item.Text), item.Expected);
  }
  EXPECT_EQ(WhoisEndpointText({"::1", 44}), "[::1]:44");
  EXPECT_EQ(WhoisEndpointText({"whois.example", 43}), "whois.example");
}

} // namespace
} // namespace ostrel::lookup
