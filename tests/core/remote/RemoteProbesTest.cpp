#include "core/remote/NetApiProbes.h"
#include "core/remote/RegistryProbes.h"

#include "FakeDeepServices.h"
#include "support/TimeZoneGuard.h"

#include <gtest/gtest.h>

namespace ostrel::remote {
namespace {

using ::ostrel::test::TTimeZoneGuard;
using test::TCallLog;
using test::TFakeKey;
using test::TFakeNetApi;
using test::TFakeRegistry;

constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

model::TDateTimeParts PartsOf(model::TDateTime value) {
  return value.ToParts();
}

TEST(NetApiProbesTest, ConnectTriesGuestOnceWhenTheLoginIsRefused) {
  struct TCase {
    std::map<std::string, std::string> Accepted;
    std::uint32_t Expected;
    std::vector<std::string> Calls;
  };
  const TCase cases[] = {
      {{{"admin", "pw"}}, 0, {"UseAdd 10.0.0.7 LAB\\admin"}},
      {{{"Guest", ""}}, 0, {"UseAdd 10.0.0.7 LAB\\admin", "UseAdd 10.0.0.7 LAB\\Guest"}},
      {{}, 1326, {"UseAdd 10.0.0.7 LAB\\admin", "UseAdd 10.0.0.7 LAB\\Guest"}},
  };
  for (const auto& c : cases) {
    TCallLog log;
    TFakeNetApi netApi(log);
    netApi.Passwords = c.Accepted;
    EXPECT_EQ(ConnectIPC(netApi, "10.0.0.7", "LAB", "admin", "pw"), c.Expected);
    EXPECT_EQ(log.Entries(), c.Calls);
  }
}

TEST(NetApiProbesTest, ServerAndWorkstationInformation) {
  TCallLog log;
  TFakeNetApi netApi(log);
  EXPECT_EQ(GetServerInfo(netApi, "10.0.0.7").PlatformId, 0u) << "no answer leaves it cleared";
  netApi.Server = os::TServerInfo101{500, "PC7", 10, 0, 0x8003, "Reception"};
  netApi.Wksta = os::TWkstaInfo100{500, "PC7", "OFFICE", 6, 1};
  const auto server = GetServerInfo(netApi, "10.0.0.7");
  EXPECT_EQ(server.Comment, "Reception");
  EXPECT_EQ(server.Type, 0x8003u);
  EXPECT_EQ(server.VersionMajor, 10u);
  const auto wksta = GetWkstaInfo(netApi, "", 102);
  EXPECT_EQ(wksta.ComputerName, "PC7");
  EXPECT_EQ(wksta.LanGroup, "OFFICE");
  EXPECT_EQ(wksta.VersionMinor, 1u);
  EXPECT_EQ(log.Entries(),
            (std::vector<std::string>{"ServerGetInfo \\\\10.0.0.7", "ServerGetInfo \\\\10.0.0.7",
                                      "WkstaGetInfo \\\\. 102"}));
}

TEST(NetApiProbesTest, LoggedOnUsersSkipMachineAndServiceAccountsAndRepeats) {
  struct TCase {
    std::optional<std::vector<std::string>> Users;
    const char* Expected;
  };
  const TCase cases[] = {
      {std::vector<std::string>{"administrator", "MACHINE$", "__vmware__", "administrator"},
       "administrator"},
      {std::vector<std::string>{"jimbob", "bob"}, "jimbob,bob"},
      {std::vector<std::string>{"bob", "Bob", "bob"}, "bob,Bob"},
      {std::vector<std::string>{"PC7$"}, ""},
      {std::nullopt, ""},
  };
  for (const auto& c : cases) {
    TCallLog log;
    TFakeNetApi netApi(log);
    netApi.Users = c.Users;
    EXPECT_EQ(GetLoggedOnUsers(netApi, "10.0.0.7"), c.Expected);
  }
}

TEST(NetApiProbesTest, RemoteTimeIsConvertedToTheLocalZone) {
  TCallLog log;
  TFakeNetApi netApi(log);
  os::TTimeOfDayInfo time = test::TimeOfDay(2026, 7, 1, 12, 3600000);
  netApi.Time = time;
  {
    const TTimeZoneGuard zone("EET-2"); // two hours east of UTC, no summer time
    const auto remote = GetRemoteTime(netApi, "10.0.0.7");
    EXPECT_EQ(PartsOf(remote.Time), (model::TDateTimeParts{2026, 7, 1, 14, 0, 0, 0}));
    EXPECT_EQ(remote.UpTimeMs, 3600000);
  }
  {
    const TTimeZoneGuard zone(kBerlin); // summer time in July: UTC+2
    EXPECT_EQ(PartsOf(GetRemoteTime(netApi, "10.0.0.7").Time).Hour, 14);
    time.Month = 1; // winter: UTC+1, and the day changes across midnight
    time.Hours = 23;
    time.Mins = 30;
    netApi.Time = time;
    EXPECT_EQ(PartsOf(GetRemoteTime(netApi, "10.0.0.7").Time),
              (model::TDateTimeParts{2026, 1, 2, 0, 30, 0, 0}));
  }
  // A time the host cannot have leaves the clock unknown but keeps the uptime.
  time.Month = 13;
  netApi.Time = time;
  const auto bad = GetRemoteTime(netApi, "10.0.0.7");
  EXPECT_EQ(bad.Time.Value, 0.0);
  EXPECT_EQ(bad.UpTimeMs, 3600000);
  netApi.Time.reset();
  EXPECT_EQ(GetRemoteTime(netApi, "10.0.0.7").UpTimeMs, 0);
}

constexpr const char* kNtKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr const char* kCpuKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
constexpr const char* kBiosKey = "HARDWARE\\DESCRIPTION\\System\\BIOS";
constexpr const char* kAcpiKey = "SYSTEM\\CurrentControlSet\\Enum\\ACPI";

class RegistryProbesTest : public ::testing::Test {
protected:
  RegistryProbesTest() {
    auto& hklm = Registry.Hives[os::TRegistryHive::LocalMachine];
    hklm["SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName"].Strings = {
        {"ComputerName", " PC7 "}};
    hklm[kNtKey].Strings = {{"ProductName", "Windows 7 Professional"},
                            {"CSDVersion", "Service Pack 1"}};
    hklm[kNtKey].Dwords = {{"InstallDate", 86400}};
    hklm[kCpuKey].Strings = {{"Identifier", "x86 Family 6"}};
    hklm[kBiosKey].Strings = {{"BIOSVendor", "Phoenix"},
                              {"BIOSVersion", "6.00"},
                              {"SystemProductName", "VMware Virtual Platform"},
                              {"SystemManufacturer", "VMware, Inc."}};
  }
  TCallLog Log;
  TFakeRegistry Registry{Log};
};

TEST_F(RegistryProbesTest, SystemInfoReadsTheKeysInOrder) {
  const TTimeZoneGuard zone(kBerlin);
  TRemoteSystemInfo info;
  ASSERT_TRUE(GetRemoteSystemInfo(Registry, "10.0.0.7", info));
  EXPECT_EQ(info.ComputerName, "PC7");
  EXPECT_EQ(info.OS, "Windows 7 Professional Service Pack 1");
  EXPECT_EQ(info.CPU, "x86 Family 6");
  EXPECT_EQ(info.BIOS, "Phoenix 6.00");
  EXPECT_EQ(info.Model, "VMware Virtual Platform");
  EXPECT_EQ(info.Vendor, "VMware, Inc.");
  // 86400 s after the epoch is 2 January 1970 00:00 UTC, 01:00 in Berlin.
  EXPECT_EQ(PartsOf(info.InstallDate), (model::TDateTimeParts{1970, 1, 2, 1, 0, 0, 0}));
  const auto calls = Log.Entries();
  ASSERT_EQ(calls.size(), 5u) << "the version and ACPI keys are not needed";
  EXPECT_EQ(calls[0], "Connect 10.0.0.7 HKLM");
  EXPECT_EQ(calls[3], std::string("OpenKey ") + kCpuKey);
  EXPECT_EQ(calls[4], std::string("OpenKey ") + kBiosKey);
}

TEST_F(RegistryProbesTest, FallbacksForTheOSAndTheProcessor) {
  auto& hklm = Registry.Hives[os::TRegistryHive::LocalMachine];
  hklm[kNtKey].Strings.clear();
  hklm["SOFTWARE\\Microsoft\\Windows\\CurrentVersion"].Strings = {{"Version", "Windows 98"},
                                                                  {"SubVersionNumber", " A "}};
  hklm[kCpuKey].Strings.clear();
  hklm[kAcpiKey].SubKeys = {"PNP0A03", "GenuineIntel_-_x86"};
  hklm[std::string(kAcpiKey) + "\\PNP0A03"].SubKeys = {"0"};
  hklm[std::string(kAcpiKey) + "\\PNP0A03\\0"].Strings = {{"Class", "System"},
                                                          {"FriendlyName", "PCI bus"}};
  hklm[std::string(kAcpiKey) + "\\GenuineIntel_-_x86"].SubKeys = {"_0", "_1"};
  hklm[std::string(kAcpiKey) + "\\GenuineIntel_-_x86\\_0"].Strings = {
      {"Class", "PROCESSOR"}, {"FriendlyName", "Intel(R) Xeon(R) CPU E5-2680"}};
  hklm[std::string(kAcpiKey) + "\\GenuineIntel_-_x86\\_1"].Strings = {{"Class", "Processor"},
                                                                      {"FriendlyName", "second"}};
  TRemoteSystemInfo info;
  ASSERT_TRUE(GetRemoteSystemInfo(Registry, "10.0.0.7", info));
  EXPECT_EQ(info.OS, "Windows 98 A");
  EXPECT_EQ(info.CPU, "Intel(R) Xeon(R) CPU E5-2680");
}

TEST_F(RegistryProbesTest, UnreachableOrEmptyRegistryGivesNothing) {
  TRemoteSystemInfo info;
  info.OS = "stale";
  Registry.Hives[os::TRegistryHive::LocalMachine] = {};
  EXPECT_FALSE(GetRemoteSystemInfo(Registry, "10.0.0.7", info));
  EXPECT_TRUE(info.OS.empty());
  Registry.Hives.clear();
  EXPECT_FALSE(GetRemoteSystemInfo(Registry, "10.0.0.7", info));
  EXPECT_EQ(GetRemoteInteractiveUser(Registry, "10.0.0.7"), "");
}

TEST(RegistrySidTest, UserHiveNamesAsSids) {
  struct TCase {
    const char* Name;
    std::optional<std::string> Sid;
  };
  const TCase cases[] = {
      {"S-1-5-21-1004336348-1177238915-682003330-1001",
       "S-1-5-21-1004336348-1177238915-682003330-1001"},
      {"S-1-10-21-7", "S-1-16-21-7"}, // the authority is hexadecimal
      {"S-1-5-18", std::nullopt},     // one sub-authority: a service account
      {"S-1-5", std::nullopt},
      {"S-1-5-21-x", std::nullopt},
      {"S-1-5-21-1-2-3-4-5-6-7-8-9", "S-1-5-21-1-2-3-4-5-6-7"}, // at most eight
      {"not-a-sid", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UserHiveSid(c.Name), c.Sid) << c.Name;
}

TEST_F(RegistryProbesTest, InteractiveUserIsTheLastNamedHive) {
  auto& users = Registry.Hives[os::TRegistryHive::Users];
  const std::string alice = "S-1-5-21-100-200-300-1001";
  const std::string bob = "S-1-5-21-100-200-300-1002";
  const std::string gone = "S-1-5-21-100-200-300-1003";
  users[""].SubKeys = {".DEFAULT", "S-1-5-18", alice, alice + "_Classes", bob, gone};
  Registry.Accounts[alice] = {{0, "alice"}};
  // The host needs a few tries for bob; the last SID has no account at all.
  Registry.Accounts[bob] = {{1789, ""}, {1789, ""}, {0, "bob"}};
  Registry.Accounts[gone] = {{1332, ""}};
  EXPECT_EQ(GetRemoteInteractiveUser(Registry, "10.0.0.7"), "bob");
  const auto calls = Log.Entries();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "LookupAccountSid 10.0.0.7 " + bob), 3);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "LookupAccountSid 10.0.0.7 " + gone), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "LookupAccountSid 10.0.0.7 S-1-5-18"), 0);

  // A host that never answers gets eleven tries per SID, no more.
  users[""].SubKeys = {alice};
  Registry.Accounts[alice] = {{1722, ""}};
  EXPECT_EQ(GetRemoteInteractiveUser(Registry, "10.0.0.7"), "");
  const auto retries = Log.Entries();
  EXPECT_EQ(std::count(retries.begin(), retries.end(), "LookupAccountSid 10.0.0.7 " + alice), 12);
}

} // namespace
} // namespace ostrel::remote
