#include "core/discovery/directory/ActiveDirectory.h"

#include <gtest/gtest.h>

#include <tuple>

namespace ostrel::discovery {
namespace {

// Answers every search with fixed entries and records how it was asked.
class TFakeDirectory final : public os::IDirectory {
public:
  std::vector<os::TDirectoryEntry> Entries;
  bool Refuse = false;
  std::vector<os::TDirectoryConnection> Connections;
  std::vector<std::string> Bases;
  std::vector<std::string> Filters;

  std::vector<os::TDirectoryEntry> Search(const os::TDirectoryConnection& connection,
                                          const std::string& base, const std::string& filter,
                                          const std::vector<std::string>&,
                                          const os::TCancelCounter*) override {
    Connections.push_back(connection);
    Bases.push_back(base);
    Filters.push_back(filter);
    if (Refuse)
      throw os::EDirectoryError("The domain controller dc1 refused the user name or password");
    return Entries;
  }
};

TEST(ActiveDirectoryTest, BaseDnAndBinaryValues) {
  EXPECT_EQ(DomainToBaseDn("ad.lab.test"), "DC=ad,DC=lab,DC=test");
  EXPECT_EQ(DomainToBaseDn("CORP"), "DC=CORP");
  const std::string sid{"\x01\x01\x00\x00\x00\x00\x00\x05\x12\x00\x00\x00", 12};
  const os::TDirectoryEntry entry{"CN=WS1,DC=x",
                                  {{"cn", {"WS1"}},
                                   {"objectSid", {sid}},
                                   {"objectGUID", {"short"}},
                                   {"servicePrincipalName", {"HOST/ws1", "HOST/ws1.x"}}}};
  const TADObject object = EntryToObject(entry, TADObjectType::adComputer);
  EXPECT_EQ(FindADProperty(object, "objectSid").Value, "S-1-5-18");
  EXPECT_EQ(FindADProperty(object, "objectGUID").Value, ""); // not 16 bytes: no GUID text
  EXPECT_EQ(GetADObjectDN(object), "CN=WS1,DC=x");
  int principals = 0;
  for (const auto& property : object.Props)
    principals += property.Name == "servicePrincipalName" ? 1 : 0;
  EXPECT_EQ(principals, 2); // one property per value
}

TEST(ActiveDirectoryTest, DomainAndLogonFromTheSettings) {
  struct TCase {
    std::string Name, Domain, User, Password;
    std::string Host, Base, BindUser;
  };
  const std::vector<TCase> cases = {
      {"user and password", "ad.lab.test", "admin", "pw", "ad.lab.test", "DC=ad,DC=lab,DC=test",
       "admin@ad.lab.test"},
      {"domain from DOMAIN\\user", "", "CORP\\admin", "pw", "CORP", "DC=CORP", "admin@CORP"},
      {"user in DOMAIN\\user form kept", "ad.lab.test", "ADLAB\\admin", "pw", "ad.lab.test",
       "DC=ad,DC=lab,DC=test", "ADLAB\\admin"},
      {"a user without password logs on as the caller", "x.test", "admin", "", "x.test",
       "DC=x,DC=test", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeDirectory directory;
    TVarlo_AD ad(directory);
    ad.ADDatabase = c.Domain;
    ad.User = c.User;
    ad.Password = c.Password;
    ad.RefreshComputers();
    ASSERT_EQ(directory.Connections.size(), 1U);
    EXPECT_EQ(directory.Connections[0].Host, c.Host);
    EXPECT_EQ(directory.Bases[0], c.Base);
    EXPECT_EQ(directory.Connections[0].User, c.BindUser);
    EXPECT_EQ(directory.Connections[0].Password, c.BindUser.empty() ? "" : c.Password);
    EXPECT_EQ(directory.Filters[0], "(&(objectClass=computer)(objectCategory=computer))");
  }
  TFakeDirectory directory;
  TVarlo_AD ad(directory);
  EXPECT_THROW(ad.RefreshComputers(), os::EDirectoryError); // no domain at all
  EXPECT_TRUE(directory.Connections.empty());
}

TEST(ActiveDirectoryTest, AFailedReadKeepsTheListsAsTheyWere) {
  TFakeDirectory directory;
  directory.Entries = {os::TDirectoryEntry{"CN=WS1", {{"cn", {"WS1"}}}}};
  TVarlo_AD ad(directory);
  ad.ADDatabase = "x.test";
  ad.RefreshComputers();
  ASSERT_EQ(ad.Computers().size(), 1U);
  directory.Refuse = true;
  EXPECT_THROW(ad.RefreshComputers(), os::EDirectoryError);
  EXPECT_THROW(ad.RefreshDomain(), os::EDirectoryError);
  EXPECT_EQ(ad.Computers().size(), 1U);
}

} // namespace
} // namespace ostrel::discovery

namespace ostrel::discovery {
namespace {

// An SRV answer: header, then each (priority, weight, target) as a record of the query name.
std::vector<std::uint8_t> SrvAnswer(const std::vector<std::tuple<int, int, std::string>>& targets,
                                    std::uint8_t rcode = 0) {
  std::vector<std::uint8_t> out = {0, 1, 0x81, static_cast<std::uint8_t>(0x80 | rcode),
                                   0, 0, 0,    static_cast<std::uint8_t>(targets.size()),
                                   0, 0, 0,    0};
  for (const auto& [priority, weight, host] : targets) {
    std::vector<std::uint8_t> name;
    std::string_view rest = host;
    while (!rest.empty()) {
      const auto dot = rest.find('.');
      const auto label = rest.substr(0, dot);
      name.push_back(static_cast<std::uint8_t>(label.size()));
      name.insert(name.end(), label.begin(), label.end());
      rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    }
    name.push_back(0);
    out.insert(out.end(),
               {1, 'x', 0, 0, 33, 0, 1, 0, 0, 0, 60, 0, static_cast<std::uint8_t>(6 + name.size()),
                0, static_cast<std::uint8_t>(priority), 0, static_cast<std::uint8_t>(weight), 1,
                0x85});
    out.insert(out.end(), name.begin(), name.end());
  }
  return out;
}

class TFakeSrv final : public os::ISrvLookup {
public:
  std::vector<std::uint8_t> Answer;
  std::vector<std::string> Asked;
  std::vector<std::uint8_t> QuerySrv(const std::string& name) override {
    Asked.push_back(name);
    return Answer;
  }
};

TEST(ActiveDirectoryTest, DomainControllersComeFromServiceRecordsBestFirst) {
  EXPECT_EQ(DomainControllersOf(SrvAnswer({{10, 5, "dc2.corp.example"},
                                           {0, 10, "dc1.corp.example"},
                                           {10, 50, "dc3.corp.example"},
                                           {0, 10, "dc1.corp.example"}}),
                                "corp.example"),
            (std::vector<std::string>{"dc1.corp.example", "dc3.corp.example", "dc2.corp.example"}));
  EXPECT_TRUE(DomainControllersOf(SrvAnswer({{0, 0, "dc1.corp.example"}}, 3), "corp.example")
                  .empty()); // NXDOMAIN
  EXPECT_TRUE(DomainControllersOf({}, "corp.example").empty());

  TFakeDirectory directory;
  TFakeSrv locator;
  locator.Answer = SrvAnswer({{0, 100, "dc9.corp.example"}});
  TVarlo_AD ad(directory);
  ad.Locator = &locator;
  ad.ADDatabase = "corp.example";
  ad.RefreshComputers();
  EXPECT_EQ(locator.Asked, std::vector<std::string>{"_ldap._tcp.dc._msdcs.corp.example"});
  EXPECT_EQ(directory.Connections.back().Host, "dc9.corp.example");
  // No record: the domain's own name; a server set by hand is asked without a lookup.
  locator.Answer.clear();
  ad.RefreshComputers();
  EXPECT_EQ(directory.Connections.back().Host, "corp.example");
  ad.Server = "10.0.0.2";
  ad.RefreshComputers();
  EXPECT_EQ(directory.Connections.back().Host, "10.0.0.2");
  EXPECT_EQ(locator.Asked.size(), 2U);
}

// Whoever answers the SRV query must not choose where the directory (and a password) goes:
// only host names inside the domain are taken, with nothing a URL would read differently.
TEST(ActiveDirectoryTest, DomainControllersOnlyInsideTheDomain) {
  const struct {
    const char* Target;
    bool Taken;
  } cases[] = {
      {"dc1.corp.example", true},
      {"DC1.Corp.Example", true},
      {"dc1.site_a.corp.example.", true},
      {"evil.example", false},
      {"corp.example.evil.example", false},
      {"xcorp.example", false},
      {"corp.example", false},
      {"evil.example/x.corp.example", false},
      {"evil.example:389.corp.example", false},
      {"u@evil.corp.example", false},
      {"dc1..corp.example", false},
      {"dc 1.corp.example", false},
      {"dc1.corp.example?x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Target);
    const auto hosts = DomainControllersOf(SrvAnswer({{0, 0, c.Target}}), "corp.example");
    EXPECT_EQ(hosts.size(), c.Taken ? 1U : 0U);
  }
  // A NUL byte in a raw label, which would cut the name short where it is used as C text.
  EXPECT_TRUE(
      DomainControllersOf(SrvAnswer({{0, 0, std::string("a\0b.corp.example", 16)}}), "corp.example")
          .empty());

  // A refused target leaves the next one, and the password goes only to a server the user
  // was told of first.
  TFakeDirectory directory;
  TFakeSrv locator;
  locator.Answer = SrvAnswer({{0, 100, "dc.evil.example"}, {5, 0, "dc2.corp.example"}});
  TVarlo_AD ad(directory);
  ad.Locator = &locator;
  ad.ADDatabase = "corp.example";
  ad.User = "admin";
  ad.Password = "secret";
  std::vector<std::string> told;
  ad.ServerChosen = [&](const std::string& server) {
    told.push_back(server);
    EXPECT_EQ(directory.Connections.size(), 0U) << "told before the connection";
  };
  EXPECT_EQ(ad.ChooseServer(), "dc2.corp.example");
  ad.RefreshComputers();
  EXPECT_EQ(directory.Connections.back().Host, "dc2.corp.example");
  EXPECT_EQ(told, std::vector<std::string>{"dc2.corp.example"});
}

} // namespace
} // namespace ostrel::discovery
