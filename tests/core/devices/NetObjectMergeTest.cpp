#include "core/devices/NetObjectMerge.h"

#include "core/net/IPv6.h"

#include <gtest/gtest.h>

#include <functional>

namespace ostrel::devices {
namespace {

using model::TNetObject;

TNetObject Stored() {
  TNetObject record;
  model::ClearNetObject(record);
  record.IPv4 = net::TIPv4::FromOctets(10, 0, 0, 1);
  record.IPv4Address = "10.0.0.1";
  record.Name = "Alpha";
  record.Desc = "front desk";
  record.SystemUpTime = 5000;
  record.RemoteTime.Value = 45000.5;
  record.InstallDate.Value = 40000.25;
  record.Flags = 3;
  record.CPUCount = 2;
  record.CPUFreq = 2400;
  record.Memory = 8192;
  record.PingTime = 4;
  record.ALive = true;
  return record;
}

TNetObject Fresh() {
  TNetObject record;
  model::ClearNetObject(record);
  record.IPv4 = net::TIPv4::FromOctets(10, 0, 0, 1);
  record.IPv4Address = "10.0.0.1";
  return record;
}

TEST(NetObjectMergeTest, FieldRules) {
  struct TCase {
    const char* Name;
    std::function<void(TNetObject& source)> Change;
    bool Changed;
    std::function<void(const TNetObject& merged)> Check;
  };
  const TCase cases[] = {
      {"a bare result changes nothing but copies the times", [](TNetObject&) {}, false,
       [](const TNetObject& m) {
         EXPECT_EQ(m.Name, "Alpha");
         EXPECT_EQ(m.PingTime, -1);
         EXPECT_FALSE(m.ALive);
         EXPECT_EQ(m.SystemUpTime, 5000);
         EXPECT_EQ(m.Memory, 8192);
       }},
      {"a name differing only in case is kept", [](TNetObject& s) { s.Name = "ALPHA"; }, false,
       [](const TNetObject& m) { EXPECT_EQ(m.Name, "Alpha"); }},
      {"a new name replaces", [](TNetObject& s) { s.Name = "beta"; }, true,
       [](const TNetObject& m) { EXPECT_EQ(m.Name, "beta"); }},
      {"every text counts, the last too", [](TNetObject& s) { s.Vendor = "Acme"; }, true,
       [](const TNetObject& m) { EXPECT_EQ(m.Vendor, "Acme"); }},
      {"flags and liveness are copied quietly",
       [](TNetObject& s) {
         s.ALive = true;
         s.SNMP = true;
         s.WMI = true;
         s.Flag = true;
         s.ElapsedTime = 77;
         s.Timestamp.Value = 46000.0;
       },
       false,
       [](const TNetObject& m) {
         EXPECT_TRUE(m.SNMP && m.WMI && m.Flag && m.ALive);
         EXPECT_EQ(m.ElapsedTime, 77);
         EXPECT_EQ(m.Timestamp.Value, 46000.0);
       }},
      {"another IPv4 takes its text along",
       [](TNetObject& s) {
         s.IPv4 = net::TIPv4::FromOctets(10, 0, 0, 2);
         s.IPv4Address = "10.0.0.2";
       },
       true, [](const TNetObject& m) { EXPECT_EQ(m.IPv4Address, "10.0.0.2"); }},
      {"a zero IPv4 leaves the address",
       [](TNetObject& s) {
         s.IPv4 = net::TIPv4{};
         s.IPv4Address = "junk";
       },
       false, [](const TNetObject& m) { EXPECT_EQ(m.IPv4Address, "10.0.0.1"); }},
      {"an IPv6 takes its text along",
       [](TNetObject& s) {
         s.IPv6 = net::StrToIPv6("FE80::1");
         s.IPv6Address = "FE80::1";
       },
       true, [](const TNetObject& m) { EXPECT_EQ(m.IPv6Address, "FE80::1"); }},
      {"the same install date to the millisecond is no change",
       [](TNetObject& s) { s.InstallDate.Value = 40000.25 + 0.1 / 86400000.0; }, false,
       [](const TNetObject& m) { EXPECT_EQ(m.InstallDate.Value, 40000.25); }},
      {"a new install date", [](TNetObject& s) { s.InstallDate.Value = 41000.0; }, true,
       [](const TNetObject& m) { EXPECT_EQ(m.InstallDate.Value, 41000.0); }},
      {"a new uptime is copied but is no change once one is stored",
       [](TNetObject& s) { s.SystemUpTime = 9000; }, false,
       [](const TNetObject& m) { EXPECT_EQ(m.SystemUpTime, 9000); }},
      {"a new remote time likewise", [](TNetObject& s) { s.RemoteTime.Value = 45001.0; }, false,
       [](const TNetObject& m) { EXPECT_EQ(m.RemoteTime.Value, 45001.0); }},
      {"numbers that differ", [](TNetObject& s) { s.CPUFreq = 3000; }, true,
       [](const TNetObject& m) { EXPECT_EQ(m.CPUFreq, 3000U); }},
      {"a negative memory never replaces", [](TNetObject& s) { s.Memory = -1; }, false,
       [](const TNetObject& m) { EXPECT_EQ(m.Memory, 8192); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TNetObject target = Stored();
    TNetObject source = Fresh();
    c.Change(source);
    EXPECT_EQ(UpdateNetObject(target, source), c.Changed);
    c.Check(target);
  }
}

TEST(NetObjectMergeTest, FirstUptimeAndRemoteTimeAreChanges) {
  TNetObject target = Fresh();
  TNetObject source = Fresh();
  source.SystemUpTime = 3000000000LL;
  EXPECT_TRUE(UpdateNetObject(target, source));
  EXPECT_EQ(target.SystemUpTime, 3000000000LL);

  TNetObject other = Fresh();
  source = Fresh();
  source.RemoteTime.Value = 45000.0;
  EXPECT_TRUE(UpdateNetObject(other, source));
}

} // namespace
} // namespace ostrel::devices
