#include "core/explorer/windows/AccountReader.h"
#include "core/explorer/windows/ShareReader.h"
#include "platform/linux/LinuxNetApi.h"

#include <gtest/gtest.h>

namespace ostrel::platform::linux_os {
namespace {

using namespace std::chrono_literals;

// A helper that answers from tests/data/platform/netapi/scripted-helper.py.
struct LinuxNetApiEnumerationTest : ::testing::Test {
  os::THostCredentials Credentials;
  TLinuxNetApi Api{
      Credentials,
      {std::string(OSTREL_TEST_DATA_DIR) + "/platform/netapi/scripted-helper.py", 5s, 1}};
};

TEST_F(LinuxNetApiEnumerationTest, UserRoundsCarryTheResumeHandleAndReadTheFields) {
  std::vector<os::TNetUserInfo> users;
  std::uint32_t resume = 0;
  ASSERT_EQ(Api.UserEnum("\\\\files", os::kFilterNormalAccount, users, resume), os::kNetMoreData);
  EXPECT_EQ(resume, 5U);
  ASSERT_EQ(users.size(), 1U);
  const auto& alice = users[0];
  EXPECT_EQ(alice.Name, "alice");
  EXPECT_EQ(alice.FullName, "Alice A.");
  EXPECT_EQ(alice.Comment, "first");
  EXPECT_EQ(alice.Flags, 0x203U);
  EXPECT_EQ(alice.LastLogon, 1700000000U);
  EXPECT_EQ(alice.LastLogoff, 0U) << "libnetapi's never is no logoff";
  EXPECT_EQ(alice.AcctExpires, os::kNetTimeNever);
  EXPECT_EQ(alice.NumLogons, 4U);
  EXPECT_EQ(alice.UserId, 1000U);
  EXPECT_FALSE(alice.Sid);

  ASSERT_EQ(Api.UserEnum("\\\\files", os::kFilterNormalAccount, users, resume), os::kNetSuccess);
  ASSERT_EQ(users.size(), 1U) << "each round replaces the entries";
  EXPECT_EQ(users[0].AcctExpires, 1800000000U);

  os::TUserModalsInfo2 modals;
  ASSERT_EQ(Api.UserModalsGet2("\\\\files", modals), os::kNetSuccess);
  EXPECT_EQ(modals.DomainName, "FILES");
  EXPECT_EQ(modals.DomainId, (os::TSid{1, 5, {21, 100, 200, 300}}));
}

TEST_F(LinuxNetApiEnumerationTest, TheAccountReaderOverTheHelper) {
  explorer::TWindowsAccountReader reader(Api);
  std::vector<os::TUserInfo> users;
  ASSERT_EQ(reader.GetUsers("files", users), os::kNetSuccess);
  ASSERT_EQ(users.size(), 2U);
  EXPECT_EQ(users[0].Sid, "S-1-5-21-100-200-300-1000");
  EXPECT_EQ(users[1].Sid, "S-1-5-21-100-200-300-1001");
  EXPECT_EQ(users[0].Domain, "FILES");
  EXPECT_TRUE(users[0].Disabled);
  EXPECT_EQ(users[0].Expiration.Value, -1.0);
  std::vector<os::TGroupInfo> groups;
  EXPECT_EQ(reader.GetGlobalGroups("files", groups), 5U);
}

TEST_F(LinuxNetApiEnumerationTest, BrokenAndUnknownAnswers) {
  std::vector<os::TShareInfo1> shares = {{"stale", 0, ""}};
  std::uint32_t resume = 0;
  EXPECT_EQ(Api.ShareEnum("\\\\files", shares, resume), kNetHelperFailed);
  EXPECT_TRUE(shares.empty());
  std::vector<os::TFileInfo3> files;
  EXPECT_EQ(Api.FileEnum("\\\\files", files, resume), 50U);
  EXPECT_EQ(Api.FileClose("\\\\files", 7), 50U);
}

// The helper runs libnetapi against a remote server; its answers are read by type.
TEST_F(LinuxNetApiEnumerationTest, FieldsOfTheWrongTypeReadAsTheirDefaults) {
  os::TServerInfo101 info;
  ASSERT_EQ(Api.ServerGetInfo101("\\\\files", info), os::kNetSuccess);
  EXPECT_EQ(info.Name, "");
  EXPECT_EQ(info.PlatformId, 0U);
  EXPECT_EQ(info.VersionMajor, 0U);
  EXPECT_EQ(info.VersionMinor, 0U) << "a number past 32 bits is not cut down";
  EXPECT_EQ(info.Type, 3U);
  EXPECT_EQ(info.Comment, "");

  std::vector<os::TNetUserInfo> users;
  std::uint32_t resume = 9;
  ASSERT_EQ(Api.UserEnum("\\\\files", os::kFilterNormalAccount, users, resume), os::kNetSuccess);
  EXPECT_EQ(resume, 0U);
  ASSERT_EQ(users.size(), 1U);
  EXPECT_EQ(users[0].Name, "");
  EXPECT_EQ(users[0].FullName, "Bob");
  EXPECT_EQ(users[0].Flags, 0U);
  EXPECT_EQ(users[0].UserId, 0U);
  ASSERT_TRUE(users[0].Sid);
  EXPECT_EQ(*users[0].Sid, (os::TSid{1, 0, {21, 7}}));

  std::vector<os::TLocalGroupInfo1> groups;
  resume = 0;
  EXPECT_EQ(Api.LocalGroupEnum("\\\\files", groups, resume), kNetHelperFailed)
      << "a status past 32 bits";
}

} // namespace
} // namespace ostrel::platform::linux_os
