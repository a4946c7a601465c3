// The device explorer's readers of shares, open files and accounts against the lab's Samba
// host (tests/lab/roles/samba.sh knows what it serves). Runs inside tests/lab/lab.sh; skips
// when started anywhere else.
#include "core/explorer/windows/AccountReader.h"
#include "core/explorer/windows/ShareReader.h"
#include "platform/linux/LinuxNetApi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <thread>

namespace ostrel::platform::linux_os {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

constexpr const char* kSmbHost = "192.0.2.60";
constexpr const char* kHangHost = "192.0.2.61";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

class ExplorerSambaLabTest : public testing::Test {
protected:
  void SetUp() override {
    if (Env("LAB_PREFIX").empty() || Env("LAB_SMB_SHARES").empty())
      GTEST_SKIP() << "runs inside tests/lab/lab.sh";
    ASSERT_EQ(FApi.UseAdd(kSmbHost, Env("LAB_SMB_WORKGROUP"), Env("LAB_SMB_USER"),
                          Env("LAB_SMB_PASSWORD")),
              os::kNetSuccess);
  }
  os::THostCredentials FCredentials;
  // Samba starts its RPC services on the first call, which can take more than the usual 10 s
  // on a loaded machine.
  TLinuxNetApi FApi{FCredentials, {OSTREL_NETAPI_HELPER, 30s, 2}};
  explorer::TWindowsShareReader FShares{FApi, nullptr};
  explorer::TWindowsAccountReader FAccounts{FApi};
};

TEST_F(ExplorerSambaLabTest, SharesWithTheirTypesAndComments) {
  os::TSharedResources shares;
  ASSERT_EQ(FShares.GetSharedResources(kSmbHost, shares), os::kNetSuccess);
  // LAB_SMB_SHARES: one "name|type|comment" line per share, then the IPC share Samba adds.
  static const std::map<std::string, std::uint32_t> kTypes = {{"Disk", 0}, {"Print", 1}};
  os::TSharedResources expected;
  std::istringstream lines(Env("LAB_SMB_SHARES"));
  for (std::string line; std::getline(lines, line);) {
    const auto first = line.find('|');
    const auto second = line.find('|', first + 1);
    expected.push_back({line.substr(0, first), line.substr(second + 1),
                        kTypes.at(line.substr(first + 1, second - first - 1))});
  }
  expected.push_back({"IPC$", "IPC Service (" + Env("LAB_SMB_COMMENT") + ")", 3});
  EXPECT_EQ(shares, expected);
}

// The held file, once the lab's client has opened it (it logs on while smbd starts).
std::optional<os::TOpenFile> HeldFile(os::IShareReader& shares) {
  const auto end = std::chrono::steady_clock::now() + 30s;
  do {
    os::TOpenFiles files;
    EXPECT_EQ(shares.GetOpenFiles(kSmbHost, files), os::kNetSuccess);
    for (const auto& file : files)
      if (file.Name.ends_with("\\" + Env("LAB_SMB_HELD_FILE")))
        return file;
    std::this_thread::sleep_for(500ms);
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

TEST_F(ExplorerSambaLabTest, TheHeldFileIsListedWithItsUserAndClosed) {
  const auto held = HeldFile(FShares);
  ASSERT_TRUE(held) << "the client on 192.0.2.70 holds " << Env("LAB_SMB_HELD_FILE") << " open";
  EXPECT_EQ(held->UserName, Env("LAB_SMB_USER2"));
  EXPECT_EQ(held->Mode, 3U) << "opened for reading and writing";
  EXPECT_EQ(held->Locks, 0U);
  EXPECT_TRUE(held->Name.starts_with("C:\\")) << held->Name;

  ASSERT_EQ(FShares.CloseFile(kSmbHost, held->ID), os::kNetSuccess);
  os::TOpenFiles after;
  ASSERT_EQ(FShares.GetOpenFiles(kSmbHost, after), os::kNetSuccess);
  for (const auto& file : after)
    EXPECT_NE(file.ID, held->ID) << "still open: " << file.Name;
  // Samba reports an unknown file id as not found.
  EXPECT_NE(FShares.CloseFile(kSmbHost, held->ID), os::kNetSuccess);
}

TEST_F(ExplorerSambaLabTest, UsersWithSidsOfTheMachineDomain) {
  std::vector<os::TUserInfo> users;
  ASSERT_EQ(FAccounts.GetUsers(kSmbHost, users), os::kNetSuccess);
  ASSERT_EQ(users.size(), 2U);
  EXPECT_EQ(users[0].Name, Env("LAB_SMB_USER"));
  const auto& second = users[1];
  EXPECT_EQ(second.Name, Env("LAB_SMB_USER2"));
  EXPECT_EQ(second.FullName, Env("LAB_SMB_USER2_FULLNAME"));
  EXPECT_EQ(second.Comment, Env("LAB_SMB_USER2_COMMENT"));
  EXPECT_EQ(second.Domain, Env("LAB_SMB_NETBIOS"));
  EXPECT_EQ(second.SidType, 1U);
  EXPECT_EQ(second.Expiration.Value, -1.0) << "Samba's accounts never expire";
  EXPECT_FALSE(second.Disabled);
  EXPECT_TRUE(second.Sid.starts_with("S-1-5-21-")) << second.Sid;
  EXPECT_EQ(second.NumberOfSubAuths, 5U);
  EXPECT_EQ(second.SidLength, 28U);
  // Both users belong to one domain: their SIDs differ in the last part only.
  const auto domainOf = [](const std::string& sid) { return sid.substr(0, sid.rfind('-')); };
  EXPECT_EQ(domainOf(users[0].Sid), domainOf(second.Sid));
  EXPECT_NE(users[0].Sid, second.Sid);
}

TEST_F(ExplorerSambaLabTest, GroupsAndMemberships) {
  std::vector<os::TGroupInfo> global;
  ASSERT_EQ(FAccounts.GetGlobalGroups(kSmbHost, global), os::kNetSuccess);
  ASSERT_EQ(global.size(), 1U);
  EXPECT_EQ(global[0].Name, Env("LAB_SMB_GLOBAL_GROUP"));
  EXPECT_EQ(global[0].Comment, "Lab staff");
  EXPECT_EQ(global[0].SidType, 2U);
  EXPECT_TRUE(global[0].Sid.starts_with("S-1-5-21-")) << global[0].Sid;

  std::vector<os::TGroupInfo> local;
  ASSERT_EQ(FAccounts.GetLocalGroups(kSmbHost, local), os::kNetSuccess);
  ASSERT_EQ(local.size(), 1U);
  EXPECT_EQ(local[0].Name, Env("LAB_SMB_LOCAL_GROUP"));
  EXPECT_EQ(local[0].SidType, 4U);

  Strings names;
  EXPECT_EQ(FAccounts.GetGlobalGroupUsers(kSmbHost, Env("LAB_SMB_GLOBAL_GROUP"), names), 0U);
  EXPECT_EQ(names, (Strings{Env("LAB_SMB_USER"), Env("LAB_SMB_USER2")}));
  EXPECT_EQ(FAccounts.GetUserGlobalGroups(kSmbHost, Env("LAB_SMB_USER2"), names), 0U);
  EXPECT_EQ(names, (Strings{"None", Env("LAB_SMB_GLOBAL_GROUP")}));
  EXPECT_EQ(FAccounts.GetUserLocalGroups(kSmbHost, Env("LAB_SMB_USER"), names), 0U);
  EXPECT_EQ(names, (Strings{"Administrators"}));
  // Samba's libnetapi has no call for the members of a local group.
  EXPECT_EQ(FAccounts.GetLocalGroupUsers(kSmbHost, Env("LAB_SMB_LOCAL_GROUP"), names), 50U);
  EXPECT_TRUE(names.empty());
}

TEST_F(ExplorerSambaLabTest, ASilentServerEndsAtTheDeadline) {
  TLinuxNetApi quick(FCredentials, {OSTREL_NETAPI_HELPER, 3s, 1});
  explorer::TWindowsShareReader shares(quick, nullptr);
  explorer::TWindowsAccountReader accounts(quick);
  const auto start = std::chrono::steady_clock::now();
  os::TSharedResources list;
  EXPECT_EQ(shares.GetSharedResources(kHangHost, list), os::kNetTimeout);
  std::vector<os::TUserInfo> users;
  EXPECT_EQ(accounts.GetUsers(kHangHost, users), os::kNetTimeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
}

} // namespace
} // namespace ostrel::platform::linux_os
