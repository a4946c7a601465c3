#include "core/discovery/directory/ActiveDirectory.h"

#include <gtest/gtest.h>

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
