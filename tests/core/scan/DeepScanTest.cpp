#include "core/scan/DeepScan.h"

#include "core/remote/FakeDeepServices.h"
#include "support/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel::scan {
namespace {

using namespace remote::test;

constexpr const char* kAddress = "10.0.0.7";
constexpr const char* kOsQuery = "select * from Win32_OperatingSystem";
constexpr const char* kSystemQuery = "select Name,Domain,Model from Win32_ComputerSystem";
constexpr const char* kBiosQuery = "select Name, Version from Win32_BIOS";
constexpr const char* kCpuQuery = "select Name,MaxClockSpeed from Win32_Processor";
constexpr const char* kMemoryQuery = "select Capacity from Win32_PhysicalMemory";
constexpr const char* kAdapterQuery =
    "select IPAddress,MACAddress from Win32_NetworkAdapterConfiguration";
constexpr const char* kProductQuery =
    "select UUID, IdentifyingNumber,Vendor from Win32_ComputerSystemProduct";

os::TInstanceProperties Object(std::vector<os::TInstanceProperty> properties) {
  return properties;
}

os::TSmbOsInfo SmbInfo(std::uint8_t major, std::uint8_t minor, std::uint16_t build,
                       std::string computer, std::string domain) {
  os::TSmbOsInfo info;
  info.Major = major;
  info.Minor = minor;
  info.Build = build;
  info.NetBIOSComputer = std::move(computer);
  info.NetBIOSDomain = std::move(domain);
  return info;
}

class DeepScanTest : public ::testing::Test {
protected:
  DeepScanTest() {
    Item.Device.IPv4Address = kAddress;
    Item.Device.Name = "pc7";
    Item.Prefs.REGISTRY = true;
    Item.Prefs.SNMP = true;
    Item.Prefs.WMI = true;
    NetApi.Server = os::TServerInfo101{500, "PC7", 10, 0, 0x8003, "Reception desk"};
    NetApi.Wksta = os::TWkstaInfo100{500, "pc7", "OFFICE", 10, 0};
    NetApi.Users = std::vector<std::string>{"alice", "PC7$"};
    NetApi.Time = TimeOfDay(2026, 7, 1, 12, 5000);
    auto& hklm = Registry.Hives[os::TRegistryHive::LocalMachine];
    hklm["SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName"].Strings = {
        {"ComputerName", "pc7-reg"}};
    hklm["SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"].Strings = {
        {"ProductName", "Windows 10 Enterprise"}};
    hklm["HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"].Strings = {
        {"ProcessorNameString", "Intel(R) Core(TM) i5-8500 CPU @ 3.00GHz"}};
    Snmp.Values = {{"1.3.6.1.2.1.1.1.0", "Hardware: x86; Software: Windows"},
                   {"1.3.6.1.2.1.1.5.0", "snmp;name"},
                   {"1.3.6.1.2.1.1.3.0", "12345"},
                   {"1.3.6.1.2.1.1.4.0", "it@lab"},
                   {"1.3.6.1.2.1.1.6.0", "Room 2"}};
    Wmi.AcceptedUsers = {""};
    Wmi.Data.Results[kOsQuery] = {Object({{"InstallDate", "20200314101500.000000+060"},
                                          {"Name", "Microsoft Windows 10 Pro|C:\\WINDOWS"},
                                          {"CSDVersion", "NULL"},
                                          {"OSArchitecture", "64-bit"}})};
    Wmi.Data.Results[kSystemQuery] = {
        Object({{"Domain", "corp.example.com"}, {"Model", "OptiPlex"}, {"Name", "PC7"}})};
    Wmi.Data.Results[kBiosQuery] = {Object({{"Name", "Dell Inc. 1.2"}, {"Version", "DELL - 1"}})};
    Wmi.Data.Results[kCpuQuery] = {
        Object({{"Name", "Intel(R) Core(TM) i5-8500 CPU @ 3.00GHz"}, {"MaxClockSpeed", "3000"}}),
        Object({{"Name", "second"}, {"MaxClockSpeed", "1"}})};
    Wmi.Data.Results[kMemoryQuery] = {Object({{"Capacity", "4294967296"}}),
                                      Object({{"Capacity", "4294967296"}}),
                                      Object({{"Capacity", "1000000"}})};
    Wmi.Data.Results[kAdapterQuery] = {
        Object({{"IPAddress", "NULL"}, {"MACAddress", "00:00:00:00:00:01"}}),
        Object({{"IPAddress", "10.0.0.7|fe80::7"}, {"MACAddress", "00:1a:2b:3c:4d:5e"}})};
    Wmi.Data.Results[kProductQuery] = {Object(
        {{"IdentifyingNumber", "SN-7"}, {"UUID", "4C4C4544-0037"}, {"Vendor", "Dell Inc."}})};
  }

  TDeepServices AllServices() { return {&NetApi, &Smb, &Registry, &Wmi, &Snmp}; }

  // Runs the stage; a cancel check returns true from its cancelAt-th call on (0: never).
  bool Run(TDeepServices services, int cancelAt = 0) {
    TDeepScan stage(services);
    const TDeepStageHooks hooks{[this, cancelAt] { return cancelAt > 0 && ++Checks >= cancelAt; },
                                [this] { Reports.push_back(Item.Device); }};
    return stage.Run(Item, hooks);
  }

  [[nodiscard]] bool Called(const std::string& prefix) const {
    const auto calls = Log.Entries();
    return std::any_of(calls.begin(), calls.end(),
                       [&](const std::string& call) { return call.starts_with(prefix); });
  }

  model::TTaskRecord Item;
  TCallLog Log;
  TFakeNetApi NetApi{Log};
  TFakeSmbOsProbe Smb{Log};
  TFakeRegistry Registry{Log};
  TFakeWmiLocator Wmi{Log};
  TFakeSnmp Snmp{Log};
  int Checks = 0;
  std::vector<model::TNetObject> Reports;
};

TEST_F(DeepScanTest, AllStepsInOrderFillTheRecord) {
  const ::ostrel::test::TTimeZoneGuard zone("EET-2");
  ASSERT_TRUE(Run(AllServices()));
  const auto& d = Item.Device;
  EXPECT_EQ(d.Flags, 0x8003u);
  EXPECT_EQ(d.Desc, "Reception desk") << "the server comment stays when SNMP answers";
  EXPECT_EQ(d.OS, "Windows 10 Ent") << "the registry's OS wins over the version's";
  EXPECT_EQ(d.MachineName, "PC7-REG");
  EXPECT_EQ(d.Domain, "OFFICE");
  EXPECT_EQ(d.User, "alice");
  EXPECT_EQ(d.CPU, "Intel Core i5-8500 3.00GHz") << "WMI names the processor again";
  EXPECT_EQ(d.CPUCount, 2);
  EXPECT_EQ(d.CPUFreq, 3000u);
  EXPECT_EQ(d.RemoteTime.ToParts(), (model::TDateTimeParts{2026, 7, 1, 14, 0, 0, 0}));
  EXPECT_EQ(d.SystemUpTime, 123450) << "SNMP's uptime in ms replaces the clock's";
  EXPECT_TRUE(d.SNMP);
  EXPECT_EQ(d.Contact, "it@lab");
  EXPECT_EQ(d.Location, "Room 2");
  EXPECT_EQ(d.Name, "pc7");
  EXPECT_TRUE(d.WMI);
  EXPECT_EQ(d.InstallDate.ToParts(), (model::TDateTimeParts{2020, 3, 14, 10, 15, 0, 0}));
  EXPECT_EQ(d.Model, "OptiPlex");
  EXPECT_EQ(d.BIOS, "Dell Inc. 1.2 DELL - 1");
  EXPECT_EQ(d.Memory, 8192) << "two 4 GiB modules and one of 1000000 bytes";
  EXPECT_EQ(d.MACAddress, "00-1A-2B-3C-4D-5E");
  EXPECT_EQ(d.UUID, "4C4C4544-0037");
  EXPECT_EQ(d.IDNumber, "SN-7");
  EXPECT_EQ(d.Vendor, "Dell Inc.");
  ASSERT_EQ(Reports.size(), 3u) << "after the machine name, SNMP and WMI";
  EXPECT_TRUE(Reports[0].Contact.empty());

  const std::vector<std::string> expected = {
      "ServerGetInfo \\\\10.0.0.7",
      "WkstaGetInfo \\\\10.0.0.7 100",
      "WkstaUserEnum \\\\10.0.0.7",
      "Connect 10.0.0.7 HKLM",
  };
  const auto calls = Log.Entries();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4), expected);
  auto position = [&](const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) - calls.begin();
  };
  EXPECT_LT(position("Connect 10.0.0.7 HKLM"), position("RemoteTOD \\\\10.0.0.7"));
  EXPECT_LT(position("RemoteTOD \\\\10.0.0.7"), position("SNMP 1.3.6.1.2.1.1.1.0 public 10.0.0.7"));
  EXPECT_LT(position("SNMP 1.3.6.1.2.1.1.6.0 public 10.0.0.7"),
            position("WMIConnect 10.0.0.7  root\\CIMV2"));
  EXPECT_EQ(calls.back(), "WMI closed");
  EXPECT_FALSE(Called("SNMP 1.3.6.1.2.1.1.5.0")) << "the name was known";
  EXPECT_FALSE(Called("SmbProbe")) << "the OS was known";
}

TEST_F(DeepScanTest, SnmpTextsAndTheFirstQueryDecides) {
  NetApi.Server.reset();
  Item.Device.Name.clear();
  Item.Prefs.WMI = false;
  ASSERT_TRUE(Run(AllServices()));
  EXPECT_EQ(Item.Device.Desc, "Hardware: x86, Software: Windows");
  EXPECT_EQ(Item.Device.Name, "snmp,name");

  // Without an answer to the description nothing else is asked.
  Item.Device = {};
  Item.Device.IPv4Address = kAddress;
  Snmp.Values.erase("1.3.6.1.2.1.1.1.0");
  const auto before = Log.Entries().size();
  ASSERT_TRUE(Run({nullptr, nullptr, nullptr, nullptr, &Snmp}));
  EXPECT_FALSE(Item.Device.SNMP);
  EXPECT_EQ(Log.Entries().size(), before + 1);
}

TEST_F(DeepScanTest, MachineNameFollowsTheLastComputerNameRead) {
  struct TCase {
    std::string Name;
    bool RegistryReachable;
    const char* Expected;
  };
  const TCase cases[] = {
      {"", true, "PC7-REG"},
      {"", false, ""},       // the workstation's name is dropped with an unreadable registry
      {"pc7", false, "PC7"}, // a known name keeps the workstation's
  };
  for (const auto& c : cases) {
    Item.Device = {};
    Item.Device.IPv4Address = kAddress;
    Item.Device.Name = c.Name;
    Item.Prefs.SNMP = Item.Prefs.WMI = false;
    if (!c.RegistryReachable)
      Registry.Hives.erase(os::TRegistryHive::LocalMachine);
    ASSERT_TRUE(Run(AllServices()));
    EXPECT_EQ(Item.Device.MachineName, c.Expected) << "name '" << c.Name << "'";
  }
}

TEST_F(DeepScanTest, EnabledCredentialsAreOpenedAndReleased) {
  Item.Device.Domain = "OFFICE";
  Item.Prefs.Creds = {{true, "admin", "a", "", false},
                      {false, "off", "o", "", false},
                      {true, "ops", "b", "", false},
                      {true, "wrong", "x", "", false}};
  NetApi.Passwords = {{"admin", "a"}, {"ops", "b"}};
  ASSERT_TRUE(Run(AllServices()));
  const auto calls = Log.Entries();
  const std::vector<std::string> opened(calls.begin(), calls.begin() + 4);
  EXPECT_EQ(opened, (std::vector<std::string>{
                        "UseAdd 10.0.0.7 OFFICE\\admin", "UseAdd 10.0.0.7 OFFICE\\ops",
                        "UseAdd 10.0.0.7 OFFICE\\wrong", "UseAdd 10.0.0.7 OFFICE\\Guest"}));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "UseDel 10.0.0.7"), 2);
  EXPECT_EQ(calls.back(), "UseDel 10.0.0.7");
  for (const auto& cred : Item.Prefs.Creds)
    EXPECT_FALSE(cred.Activated) << cred.Username;

  // A connection that does not close stays marked as held.
  Item.Prefs.Creds = {{true, "admin", "a", "", false}};
  NetApi.UseDelStatus = 2250;
  ASSERT_TRUE(Run(AllServices()));
  EXPECT_TRUE(Item.Prefs.Creds[0].Activated);
}

TEST_F(DeepScanTest, EveryCancelCheckEndsTheStageAndReleasesTheConnections) {
  Item.Prefs.Creds = {{true, "admin", "a", "", false}};
  NetApi.Passwords = {{"admin", "a"}};
  Smb.Answer = SmbInfo(10, 0, 22631, "PC7", "OFFICE");
  NetApi.Server.reset();
  NetApi.Wksta.reset(); // the SMB probe runs, and has its own check
  // The last call made before each check.
  const std::vector<std::string> lastCalls = {
      "ServerGetInfo", "WkstaGetInfo",          "SmbProbe", "WkstaUserEnum", "OpenKey HARDWARE",
      "RemoteTOD",     "SNMP 1.3.6.1.2.1.1.6.0"};
  for (std::size_t check = 1; check <= lastCalls.size(); ++check) {
    const auto before = Log.Entries().size();
    Checks = 0;
    Item.Device.OS.clear();
    EXPECT_FALSE(Run(AllServices(), static_cast<int>(check))) << "check " << check;
    const auto all = Log.Entries();
    const std::vector<std::string> calls(all.begin() + static_cast<std::ptrdiff_t>(before),
                                         all.end());
    ASSERT_GE(calls.size(), 2u);
    EXPECT_TRUE(calls[calls.size() - 2].starts_with(lastCalls[check - 1]))
        << "check " << check << " came after " << calls[calls.size() - 2];
    EXPECT_EQ(calls.back(), "UseDel 10.0.0.7");
    EXPECT_FALSE(Item.Prefs.Creds[0].Activated);
  }
}

TEST_F(DeepScanTest, AnErrorInAStepReleasesTheConnections) {
  Item.Prefs.Creds = {{true, "admin", "a", "", false}};
  NetApi.Passwords = {{"admin", "a"}};
  NetApi.ThrowAt = "WkstaUserEnum";
  EXPECT_THROW(Run(AllServices()), std::runtime_error);
  EXPECT_EQ(Log.Entries().back(), "UseDel 10.0.0.7");
  EXPECT_FALSE(Item.Prefs.Creds[0].Activated);

  // A failing WMI query closes the WMI connection and the IPC$ connection.
  NetApi.ThrowAt.clear();
  Wmi.Data.Failing = {kMemoryQuery};
  EXPECT_THROW(Run(AllServices()), os::EWmiError);
  const auto calls = Log.Entries();
  EXPECT_EQ(calls[calls.size() - 2], "WMI closed");
  EXPECT_EQ(calls.back(), "UseDel 10.0.0.7");
  EXPECT_EQ(Item.Device.Model, "OptiPlex") << "the queries before it count";
}

TEST_F(DeepScanTest, WmiTriesTheEnabledCredentialsInOrder) {
  Wmi.AcceptedUsers = {"ops"};
  Item.Prefs.Creds = {{true, "admin", "a", "", false},
                      {false, "ops", "b", "", false},
                      {true, "ops", "b", "", false},
                      {true, "later", "c", "", false}};
  Item.Device.Domain.clear();
  NetApi.Wksta.reset();
  ASSERT_TRUE(Run({nullptr, nullptr, nullptr, &Wmi, nullptr}));
  EXPECT_TRUE(Item.Device.WMI);
  EXPECT_EQ(Item.Device.Domain, "corp") << "cut at its first dot";
  EXPECT_TRUE(Called("WMIConnect 10.0.0.7 admin"));
  EXPECT_FALSE(Called("WMIConnect 10.0.0.7 later"));
  const auto calls = Log.Entries();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "WMIConnect 10.0.0.7 ops root\\CIMV2"), 1);

  Wmi.AcceptedUsers.clear();
  Item.Device.WMI = false;
  ASSERT_TRUE(Run({nullptr, nullptr, nullptr, &Wmi, nullptr}));
  EXPECT_FALSE(Item.Device.WMI);
}

TEST_F(DeepScanTest, AnInvalidWmiInstallDateSkipsOnlyThatField) {
  struct TCase {
    const char* Text;
    double Expected; // 0: unknown
  };
  const TCase cases[] = {
      {"", 0},
      {"NULL", 0},
      {"20201399000000.000000+000", 0},
      {"19991231235959.000000-300", model::TDateTime::FromParts({1999, 12, 31, 23, 59, 59}).Value},
  };
  for (const auto& c : cases) {
    Item.Device = {};
    Item.Device.IPv4Address = kAddress;
    Wmi.Data.Results[kOsQuery] = {Object({{"InstallDate", c.Text}, {"Name", "Windows"}})};
    ASSERT_TRUE(Run({nullptr, nullptr, nullptr, &Wmi, nullptr}));
    EXPECT_EQ(Item.Device.InstallDate.Value, c.Expected) << c.Text;
    EXPECT_EQ(Item.Device.UUID, "4C4C4544-0037") << "later queries still ran for " << c.Text;
  }
}

TEST_F(DeepScanTest, SmbProbeNamesTheOSWhenTheNetworkCallsDoNot) {
  NetApi.Server.reset();
  NetApi.Wksta.reset();
  Item.Device.Name.clear();
  Item.Prefs = {};
  struct TCase {
    os::TSmbOsInfo Answer;
    std::uint32_t Flags;
    const char* OS;
    const char* Machine;
    const char* Domain;
  };
  const TCase cases[] = {
      {SmbInfo(10, 0, 22631, "PC7", "OFFICE"), 0, "Windows 11", "PC7", "OFFICE"},
      {SmbInfo(10, 0, 20348, "SRV", "SRV"), 0x8000, "Windows Server 2022", "SRV", ""},
      {SmbInfo(6, 1, 7601, "", ""), 0, "Windows 7", "", ""},
      // Samba's challenge claims 6.1 with build 0, which no Windows sends.
      {SmbInfo(6, 1, 0, "NAS", "HOME"), 0, "Unix/Linux", "NAS", "HOME"},
  };
  for (const auto& c : cases) {
    Item.Device = {};
    Item.Device.IPv4Address = kAddress;
    NetApi.Server.reset();
    if (c.Flags != 0)
      NetApi.Server = os::TServerInfo101{0, "", 0, 0, c.Flags, ""};
    Smb.Answer = c.Answer;
    ASSERT_TRUE(Run(AllServices()));
    EXPECT_EQ(Item.Device.OS, c.OS);
    EXPECT_EQ(Item.Device.MachineName, c.Machine);
    EXPECT_EQ(Item.Device.Domain, c.Domain);
  }
}

TEST_F(DeepScanTest, ASambaServerIsCalledUnixNotWindows) {
  // A NAS running Samba: NT server, Unix (Xenix) server and more, version 6.1.
  NetApi.Server = os::TServerInfo101{500, "NAS", 6, 1, 0x00809A03, "Home NAS"};
  NetApi.Wksta.reset();
  Item.Prefs = {};
  Item.Device = {};
  Item.Device.IPv4Address = kAddress;
  ASSERT_TRUE(Run(AllServices()));
  EXPECT_EQ(Item.Device.OS, "Unix/Linux");
  EXPECT_EQ(Item.Device.Desc, "Home NAS");
  EXPECT_EQ(Item.Device.Flags, 0x00809A03u);
}

TEST_F(DeepScanTest, AHostThatLetsANetworkCallRunOutIsNotAskedAgain) {
  NetApi.Server.reset();
  NetApi.Wksta.reset();
  NetApi.Users.reset();
  NetApi.Time.reset();
  NetApi.FailStatus = os::kNetTimeout;
  NetApi.Passwords = {{"admin", "a"}};
  Item.Device.OS.clear();
  Item.Prefs.Creds = {{true, "admin", "a", "", false}};
  ASSERT_TRUE(Run(AllServices()));
  EXPECT_TRUE(Called("UseAdd"));
  EXPECT_TRUE(Called("ServerGetInfo")) << "the call that runs out";
  for (const char* skipped : {"WkstaGetInfo", "WkstaUserEnum", "RemoteTOD", "SmbProbe"})
    EXPECT_FALSE(Called(skipped)) << skipped << " waits for a host that never answers";
  EXPECT_TRUE(Called("UseDel")) << "what was opened is still released";
  EXPECT_TRUE(Called("SNMP")) << "other services are still asked";
}

TEST_F(DeepScanTest, WmiNamesTheConsoleUserWhenNoOtherStepDid) {
  const std::pair<const char*, const char*> cases[] = {
      {"OFFICE\\bob", "bob"}, {"carol", "carol"}, {"NULL", ""}};
  for (const auto& [reported, expected] : cases) {
    NetApi.Users.reset();
    Item.Prefs.REGISTRY = false;
    Item.Device.User.clear();
    Wmi.Data.Results["select UserName from Win32_ComputerSystem"] = {
        Object({{"UserName", reported}})};
    ASSERT_TRUE(Run(AllServices()));
    EXPECT_EQ(Item.Device.User, expected) << reported;
  }
  Item.Device.User.clear();
  Wmi.Data.Failing.insert("select UserName from Win32_ComputerSystem");
  Item.Device.Model.clear();
  ASSERT_TRUE(Run(AllServices())) << "a host that refuses the query loses nothing else";
  EXPECT_TRUE(Item.Device.User.empty());
  EXPECT_EQ(Item.Device.Model, "OptiPlex");
}

TEST_F(DeepScanTest, AbsentServicesDoNothing) {
  Item.Device.MachineName = "pc7";
  const model::TNetObject before = Item.Device;
  ASSERT_TRUE(Run({}));
  model::TNetObject expected = before;
  expected.MachineName = "PC7";
  EXPECT_EQ(Item.Device, expected);
  EXPECT_TRUE(Log.Entries().empty());
}

} // namespace
} // namespace ostrel::scan
