#include "core/model/NetObject.h"

#include "core/model/Prefs.h"
#include "core/model/TaskRecord.h"

#include <gtest/gtest.h>

namespace ostrel::model {
namespace {

TEST(NetObjectTest, ClearEmptiesEverythingAndMarksProbeTimesUnknown) {
  TNetObject record;
  record.Timestamp = TDateTime{45000.5};
  record.IPv4 = net::TIPv4::FromOctets(10, 0, 0, 1);
  record.IPv6.Groups[0] = 1;
  record.Name = "HOST";
  record.MachineName = "HOST";
  record.Domain = record.User = record.OS = record.IPv4Address = record.IPv6Address = "x";
  record.MACAddress = record.MACVendor = record.Desc = record.Model = record.BIOS = "x";
  record.CPU = record.UUID = record.IDNumber = record.TCPPorts = record.Contact = "x";
  record.Location = record.Vendor = "x";
  record.SNMP = record.WMI = record.ALive = record.Modified = record.Flag = true;
  record.PingTime = 1;
  record.ARPTime = 2;
  record.NBTime = 3;
  record.PSTime = 4;
  record.ElapsedTime = 5;
  record.RemoteTime = TDateTime{1.0};
  record.SystemUpTime = 6;
  record.Flags = 7;
  record.CPUCount = 8;
  record.CPUFreq = 9;
  record.Memory = 10;
  record.InstallDate = TDateTime{30001.0};

  ClearNetObject(record);

  EXPECT_EQ(record, TNetObject{});
  EXPECT_EQ(record.PingTime, -1);
  EXPECT_EQ(record.ARPTime, -1);
  EXPECT_EQ(record.NBTime, -1);
  EXPECT_EQ(record.PSTime, -1);
  EXPECT_EQ(record.ElapsedTime, 0);
  EXPECT_EQ(record.IPv4, net::TIPv4{});
  EXPECT_EQ(record.IPv6, net::TIPv6{});
  EXPECT_TRUE(record.Name.empty());
  EXPECT_TRUE(record.Vendor.empty());
  EXPECT_FALSE(record.ALive);
  EXPECT_EQ(record.Timestamp.Value, 0.0);
  EXPECT_EQ(record.InstallDate.Value, 0.0);
}

TEST(NetObjectTest, SettingsStartWithTheDefaultsOfAFreshInstallation) {
  const TPrefs prefs;
  EXPECT_TRUE(prefs.ICMP);
  EXPECT_FALSE(prefs.NetBIOS);
  EXPECT_FALSE(prefs.ARP);
  EXPECT_FALSE(prefs.IPv6);
  EXPECT_FALSE(prefs.PortScan);
  EXPECT_EQ(prefs.PingTimeout, 1000U);
  EXPECT_EQ(prefs.PingRetries, 1U);
  EXPECT_EQ(prefs.Port, "139,3389");
  EXPECT_EQ(prefs.ThreadNumber, 50U);
  EXPECT_TRUE(prefs.Extra);
  EXPECT_FALSE(prefs.SNMP || prefs.WMI || prefs.PERF || prefs.REGISTRY || prefs.AD);
  EXPECT_FALSE(prefs.CheckUpdateAtStartup || prefs.OnlyLive || prefs.ADSetAsked || prefs.ADScan);
  EXPECT_FALSE(prefs.Persistent);
  EXPECT_EQ(prefs.ThreadTimeout, 300U);
  EXPECT_TRUE(prefs.ADDomain.empty() && prefs.ADUser.empty() && prefs.ADPwd.empty());
  EXPECT_TRUE(prefs.VTAPIKey.empty());
  EXPECT_TRUE(prefs.Creds.empty());
}

TEST(NetObjectTest, WorkItemsOwnTheirCredentials) {
  TPrefs prefs;
  prefs.Creds.push_back({true, "u", "p", "", false});
  TTaskRecord first{TNetObject{}, prefs};
  const TTaskRecord second{TNetObject{}, prefs};
  first.Prefs.Creds[0].Activated = true;
  EXPECT_FALSE(second.Prefs.Creds[0].Activated);
  EXPECT_FALSE(prefs.Creds[0].Activated);
}

} // namespace
} // namespace ostrel::model
