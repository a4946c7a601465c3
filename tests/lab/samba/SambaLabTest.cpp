// The network-management calls and the SMB2 OS probe against the lab's Samba hosts. Runs inside
// tests/lab/lab.sh (which starts smbd on the host smb and a silent SMB listener on smbhang);
// skips when started anywhere else.
#include "platform/linux/LinuxNetApi.h"
#include "platform/linux/LinuxResolver.h"
#include "platform/linux/LinuxSmbOsProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace ostrel::platform::linux_os {
namespace {

using namespace std::chrono_literals;

constexpr const char* kSmbHost = "192.0.2.60";
constexpr const char* kHangHost = "192.0.2.61";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

class SambaLabTest : public testing::Test {
protected:
  void SetUp() override {
    if (Env("LAB_PREFIX").empty() || Env("LAB_SMB_COMMENT").empty())
      GTEST_SKIP() << "runs inside tests/lab/lab.sh";
  }
  TLinuxNetApi::TOptions Options(std::chrono::milliseconds deadline, std::size_t helpers) {
    return {OSTREL_NETAPI_HELPER, deadline, helpers};
  }
  os::THostCredentials FCredentials;
};

TEST_F(SambaLabTest, AnonymousServerWorkstationAndTime) {
  TLinuxNetApi api(FCredentials, Options(10s, 2));
  os::TServerInfo101 server;
  ASSERT_EQ(api.ServerGetInfo101(std::string("\\\\") + kSmbHost, server), os::kNetSuccess);
  EXPECT_EQ(server.Comment, Env("LAB_SMB_COMMENT"));
  EXPECT_EQ(server.Name, Env("LAB_SMB_NETBIOS"));
  EXPECT_EQ(server.PlatformId, 500U);
  EXPECT_EQ(server.VersionMajor, 6U);
  EXPECT_EQ(server.VersionMinor, 1U);
  // Samba calls itself a workstation, a server, an NT server and a Unix (Xenix) server.
  for (const std::uint32_t bit : {0x1U, 0x2U, 0x800U, 0x1000U, 0x8000U})
    EXPECT_NE(server.Type & bit, 0U) << std::hex << bit << " in " << server.Type;

  os::TWkstaInfo100 wksta;
  ASSERT_EQ(api.WkstaGetInfo(kSmbHost, 100, wksta), os::kNetSuccess);
  EXPECT_EQ(wksta.ComputerName, Env("LAB_SMB_NETBIOS"));
  EXPECT_EQ(wksta.LanGroup, Env("LAB_SMB_WORKGROUP"));
  EXPECT_EQ(wksta.PlatformId, 500U);
  // Samba gives level 102 to administrators only.
  os::TWkstaInfo100 wksta102;
  EXPECT_EQ(api.WkstaGetInfo(kSmbHost, 102, wksta102), 5U);
  EXPECT_EQ(wksta102.ComputerName, "");

  os::TTimeOfDayInfo tod;
  ASSERT_EQ(api.RemoteTOD(kSmbHost, tod), os::kNetSuccess);
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  EXPECT_NEAR(static_cast<double>(tod.ElapsedSeconds), static_cast<double>(now), 60.0);
  EXPECT_GE(tod.Year, 2024U);
  EXPECT_LE(tod.Hours, 23U);

  std::vector<std::string> users;
  EXPECT_EQ(api.WkstaUserEnum(kSmbHost, users), kNetNotSupported);
}

TEST_F(SambaLabTest, UseAddKeepsOnlyAcceptedCredentials) {
  TLinuxNetApi api(FCredentials, Options(10s, 2));
  const auto user = Env("LAB_SMB_USER");
  // libnetapi answers 1003 (cannot complete) for a refused logon.
  EXPECT_EQ(api.UseAdd(kSmbHost, Env("LAB_SMB_WORKGROUP"), user, "wrong-password"), 1003U);
  EXPECT_EQ(api.UseAdd(kSmbHost, "", "nosuchuser", "x"), 1003U);
  EXPECT_FALSE(FCredentials.First(kSmbHost));

  ASSERT_EQ(api.UseAdd(kSmbHost, Env("LAB_SMB_WORKGROUP"), user, Env("LAB_SMB_PASSWORD")),
            os::kNetSuccess);
  ASSERT_TRUE(FCredentials.First(kSmbHost));
  EXPECT_EQ(FCredentials.First(kSmbHost)->User, user);
  os::TServerInfo101 server;
  EXPECT_EQ(api.ServerGetInfo101(kSmbHost, server), os::kNetSuccess);
  EXPECT_EQ(server.Comment, Env("LAB_SMB_COMMENT"));
  EXPECT_EQ(api.UseDel(kSmbHost), os::kNetSuccess);
  EXPECT_FALSE(FCredentials.First(kSmbHost));
}

TEST_F(SambaLabTest, ASilentServerTimesOutAndTheNextHostStillAnswers) {
  // One helper only: the call to the good host needs the hung helper replaced.
  TLinuxNetApi api(FCredentials, Options(3s, 1));
  const auto start = std::chrono::steady_clock::now();
  os::TServerInfo101 server;
  EXPECT_EQ(api.ServerGetInfo101(kHangHost, server), os::kNetTimeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
  EXPECT_EQ(api.ServerGetInfo101(kSmbHost, server), os::kNetSuccess);
  EXPECT_EQ(server.Comment, Env("LAB_SMB_COMMENT"));
}

TEST_F(SambaLabTest, Smb2ChallengeNamesTheServer) {
  TLinuxResolver resolver;
  TLinuxSmbOsProbe probe(resolver, 5s);
  const auto info = probe.Probe(kSmbHost);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->Major, 6);
  EXPECT_EQ(info->Minor, 1);
  EXPECT_EQ(info->NetBIOSComputer, Env("LAB_SMB_NETBIOS"));
  TLinuxSmbOsProbe quick(resolver, 1s);
  EXPECT_FALSE(quick.Probe(kHangHost));
}

} // namespace
} // namespace ostrel::platform::linux_os
