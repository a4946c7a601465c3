#include "core/explorer/windows/AccountReader.h"

#include "ScriptedNetApi.h"
#include "core/explorer/windows/AccountSid.h"
#include "core/remote/SystemMessage.h"
#include "support/TimeZoneGuard.h"

#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

using test::TScriptedNetApi;
using Strings = std::vector<std::string>;

const os::TSid kDomain{1, 5, {21, 1373566159, 2581904210, 1856106185}};

os::TNetUserInfo User(std::string name, std::uint32_t rid) {
  os::TNetUserInfo user;
  user.Name = std::move(name);
  user.UserId = rid;
  return user;
}

TEST(AccountSidTest, TextsAndLengths) {
  EXPECT_EQ(SidToStr({1, 5, {32, 544}}), "S-1-5-32-544");
  EXPECT_EQ(SidToStr({1, 5, {18}}), "S-1-5-18");
  EXPECT_EQ(SidToStr(ComposeSid(kDomain, 1001)), "S-1-5-21-1373566159-2581904210-1856106185-1001");
  EXPECT_EQ(SidToStr({1, 16, {12288}}), "S-1-16-12288");
  EXPECT_EQ(SidToStr({1, 0, {0}}), "S-1-0-0");
  EXPECT_EQ(SidToStr({1, 0x010000000000, {7}}), "S-1-0x010000000000-7");
  EXPECT_EQ(SidLength(ComposeSid(kDomain, 500)), 28U);
}

TEST(AccountReaderTest, UsersWithTheirDomainSidsAndTrueTimes) {
  const ostrel::test::TTimeZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
  TScriptedNetApi api;
  auto admin = User("Administrator", 500);
  admin.FullName = "Built-in admin";
  admin.Comment = "Manages the machine";
  admin.Flags = 0x10201;
  admin.LastLogon = 1700000000; // 2023-11-14 22:13:20 UTC
  admin.NumLogons = 12;
  auto guest = User("Guest", 501);
  guest.Flags = 0x10203; // disabled
  guest.AcctExpires = 86400;
  api.Users = {{234, {admin}, 1}, {0, {guest}, 0}};
  api.Modals = {"PC01", kDomain};
  TWindowsAccountReader reader(api);
  std::vector<os::TUserInfo> users;
  ASSERT_EQ(reader.GetUsers("pc01", users), 0U);
  ASSERT_EQ(users.size(), 2U);
  EXPECT_EQ(api.Calls,
            (Strings{"UserEnum \\\\pc01 0 2", "UserEnum \\\\pc01 1 2", "UserModalsGet2 \\\\pc01"}));

  const auto& a = users[0];
  EXPECT_EQ(a.Name, "Administrator");
  EXPECT_EQ(a.FullName, "Built-in admin");
  EXPECT_EQ(a.Comment, "Manages the machine");
  EXPECT_EQ(a.Sid, "S-1-5-21-1373566159-2581904210-1856106185-500");
  EXPECT_EQ(a.NumberOfSubAuths, 5U);
  EXPECT_EQ(a.SidLength, 28U);
  EXPECT_EQ(a.Domain, "PC01");
  EXPECT_EQ(a.SidType, 1U);
  EXPECT_EQ(a.LogonCount, 12U);
  EXPECT_FALSE(a.Disabled);
  // 22:13:20 UTC is 23:13:20 in Central European winter time, with no extra hour added.
  EXPECT_EQ(a.LastLogon.ToParts(), (model::TDateTimeParts{2023, 11, 14, 23, 13, 20, 0}));
  EXPECT_EQ(a.Expiration.Value, -1.0) << "never expires";
  // Zero seconds is the first instant of 1970 (UTC), in local time.
  EXPECT_EQ(a.LastLogoff.ToParts(), (model::TDateTimeParts{1970, 1, 1, 1, 0, 0, 0}));

  EXPECT_TRUE(users[1].Disabled);
  EXPECT_EQ(users[1].Flags, 0x10203U);
  EXPECT_EQ(users[1].Expiration.ToParts(), (model::TDateTimeParts{1970, 1, 2, 1, 0, 0, 0}));
  EXPECT_EQ(users[1].Sid, "S-1-5-21-1373566159-2581904210-1856106185-501");
}

TEST(AccountReaderTest, SidsWhenTheDomainCannotBeRead) {
  TScriptedNetApi api;
  auto withSid = User("svc", 1005);
  withSid.Sid = os::TSid{1, 5, {21, 1, 2, 3, 1005}};
  api.Users = {{0, {User("bob", 1000), withSid}, 0}};
  api.ModalsStatus = 5;
  TWindowsAccountReader reader(api);
  std::vector<os::TUserInfo> users;
  ASSERT_EQ(reader.GetUsers("pc", users), 0U);
  ASSERT_EQ(users.size(), 2U);
  EXPECT_EQ(users[0].Sid, remote::SystemMessageText(5));
  EXPECT_EQ(users[0].SidType, 0U);
  EXPECT_EQ(users[1].Sid, "S-1-5-21-1-2-3-1005") << "a SID the backend read stays";
}

TEST(AccountReaderTest, FailingOrEmptyUserEnumerations) {
  TScriptedNetApi api;
  api.Users = {{234, {User("a", 1000)}, 1}, {1722, {}, 0}};
  api.Modals = {"PC", kDomain};
  TWindowsAccountReader reader(api);
  std::vector<os::TUserInfo> users;
  EXPECT_EQ(reader.GetUsers("pc", users), 1722U);
  ASSERT_EQ(users.size(), 1U) << "what came before the failure stays";

  api.Calls.clear();
  api.Users = {{0, {}, 0}};
  EXPECT_EQ(reader.GetUsers("", users), 0U);
  EXPECT_TRUE(users.empty());
  EXPECT_EQ(api.Calls, (Strings{"UserEnum \\\\. 0 2"})) << "no domain lookup for no users";
}

TEST(AccountReaderTest, GroupsLocalAndGlobal) {
  TScriptedNetApi api;
  api.LocalGroups = {{0, {{"Administrators", "Full control"}, {"Remote Desktop Users", ""}}, 0}};
  api.Groups = {{0, {{"None", "Ordinary users", 513, 7}}, 0}};
  api.Modals = {"PC01", kDomain};
  TWindowsAccountReader reader(api);

  std::vector<os::TGroupInfo> local;
  ASSERT_EQ(reader.GetLocalGroups("pc01", local), 0U);
  ASSERT_EQ(local.size(), 2U);
  EXPECT_EQ(local[0].Name, "Administrators");
  EXPECT_EQ(local[0].Comment, "Full control");
  EXPECT_EQ(local[0].SidType, 4U);
  EXPECT_EQ(local[0].Sid, remote::SystemMessageText(os::kNetCallNotSupported));

  std::vector<os::TGroupInfo> global;
  ASSERT_EQ(reader.GetGlobalGroups("pc01", global), 0U);
  ASSERT_EQ(global.size(), 1U);
  EXPECT_EQ(global[0],
            (os::TGroupInfo{"None", "Ordinary users",
                            "S-1-5-21-1373566159-2581904210-1856106185-513", 5, 28, "PC01", 2}));

  api.Groups = {{2114, {}, 0}};
  EXPECT_EQ(reader.GetGlobalGroups("pc01", global), 2114U);
  EXPECT_TRUE(global.empty());
}

TEST(AccountReaderTest, Memberships) {
  TScriptedNetApi api;
  api.UserLocalGroups = {{0, {"Administrators", "Remote Desktop Users"}, 0}};
  api.UserGroups = {{0, {"None"}, 0}};
  api.LocalGroupMembers = {{234, {"PC01\\bob"}, 4}, {234, {}, 4}};
  api.GroupMembers = {{0, {"bob", "alice"}, 0}};
  TWindowsAccountReader reader(api);
  std::vector<std::string> names;
  EXPECT_EQ(reader.GetUserLocalGroups("pc01", "bob", names), 0U);
  EXPECT_EQ(names, (Strings{"Administrators", "Remote Desktop Users"}));
  EXPECT_EQ(reader.GetUserGlobalGroups("pc01", "bob", names), 0U);
  EXPECT_EQ(names, (Strings{"None"}));
  // Stops at an empty round even while the server still says "more".
  reader.GetLocalGroupUsers("pc01", "Administrators", names);
  EXPECT_EQ(names, (Strings{"PC01\\bob"}));
  EXPECT_EQ(reader.GetGlobalGroupUsers("pc01", "None", names), 0U);
  EXPECT_EQ(names, (Strings{"bob", "alice"}));
  EXPECT_EQ(
      api.Calls,
      (Strings{"UserGetLocalGroups \\\\pc01 0 bob 1", "UserGetGroups \\\\pc01 0 bob",
               "LocalGroupGetMembers \\\\pc01 0 Administrators",
               "LocalGroupGetMembers \\\\pc01 4 Administrators", "GroupGetUsers \\\\pc01 0 None"}));
  EXPECT_EQ(reader.GetLocalGroupUsers("pc01", "Users", names), 53U);
  EXPECT_TRUE(names.empty()) << "a failed round adds nothing";
}

} // namespace
} // namespace ostrel::explorer
