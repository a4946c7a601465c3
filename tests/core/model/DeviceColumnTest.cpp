#include "core/model/DeviceColumn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ostrel::model {
namespace {

TEST(DeviceColumnTest, VocabularyMatchesTheGrid) {
  struct TCase {
    std::string Caption;
    int Width;
    bool Visible;
    bool Right;
  };
  const TCase expected[kDeviceColumnCount] = {
      {"Alive", 0, true, false},
      {"IPv4 Address", 120, true, false},
      {"IPv6 Address", 150, false, false},
      {"MAC Address", 120, true, false},
      {"Name", 200, true, false},
      {"Domain", 175, true, false},
      {"User", 100, true, false},
      {"OS", 200, true, false},
      {"NIC Vendor", 150, true, false},
      {"Install Date", 120, false, false},
      {"Model", 100, false, false},
      {"BIOS", 200, false, false},
      {"CPU Count", 100, false, true},
      {"CPU", 150, false, false},
      {"CPU Freq [MHz]", 100, false, true},
      {"Memory [MB]", 100, false, true},
      {"Description", 100, true, false},
      {"System UpTime", 120, false, false},
      {"UUID", 200, false, false},
      {"TCP Ports", 100, false, false},
      {"Response Time", 0, true, false},
      {"Remote Time", 120, false, false},
      {"Contact", 0, false, false},
      {"Location", 0, false, false},
      {"Vendor", 100, false, false},
  };
  for (int i = 0; i < kDeviceColumnCount; ++i) {
    SCOPED_TRACE(i);
    const TColumnInfo& info = GetColumnInfo(*DeviceColumnFromIndex(i));
    EXPECT_EQ(info.Caption, expected[i].Caption);
    EXPECT_EQ(info.Width, expected[i].Width);
    EXPECT_EQ(info.Visible, expected[i].Visible);
    EXPECT_EQ(info.Alignment == TColumnAlignment::Right, expected[i].Right);
    EXPECT_EQ(info.MinWidth, i == ColumnIndex(TDeviceColumn::Description) ? 100 : 0);
  }
  EXPECT_FALSE(DeviceColumnFromIndex(-1));
  EXPECT_FALSE(DeviceColumnFromIndex(kDeviceColumnCount));
  EXPECT_EQ(kDefaultSortColumn, TDeviceColumn::IPv4Address);
}

TNetObject FullRecord() {
  TNetObject r;
  r.IPv4Address = "192.168.1.10";
  r.IPv6Address = "fe80::1";
  r.MACAddress = "00-50-56-C0-00-08";
  r.Name = "srv01";
  r.MachineName = "SRV01";
  r.Domain = "WORKGROUP";
  r.User = "alice,bob";
  r.OS = "Windows 10";
  r.MACVendor = "VMware, Inc.";
  r.InstallDate = TDateTime::FromParts({2020, 5, 17, 9, 30, 0, 0});
  r.Model = "VMware7,1";
  r.BIOS = "INTEL - 6040000";
  r.CPUCount = 4;
  r.CPU = "Celeron";
  r.CPUFreq = 1800;
  r.Memory = 8192;
  r.Desc = "file server";
  r.SystemUpTime = 90061001;
  r.UUID = "4C4C4544-0042";
  r.TCPPorts = "139,3389";
  r.PingTime = 3;
  r.RemoteTime = TDateTime::FromParts({2024, 1, 2, 14, 0, 5, 0});
  r.Contact = "ops@example.org";
  r.Location = "Rack 4";
  r.Vendor = "Dell Inc.";
  return r;
}

TEST(DeviceColumnTest, CellTextsOfAFullRecord) {
  const TFormatSettings fixed = FixedFormatSettings();
  const std::string expected[kDeviceColumnCount] = {
      "",
      "192.168.1.10",
      "fe80::1",
      "00-50-56-C0-00-08",
      "srv01",
      "WORKGROUP",
      "alice,bob",
      "Windows 10",
      "VMware, Inc.",
      "2020-05-17 09:30:00",
      "VMware7,1",
      "INTEL - 6040000",
      "4",
      "Celeron 1800 MHz",
      "1800",
      "8192",
      "file server",
      "001 01:01:01",
      "4C4C4544-0042",
      "139,3389",
      "ICMP: 3 ms",
      "2024-01-02 14:00:05",
      "ops@example.org",
      "Rack 4",
      "Dell Inc.",
  };
  const TNetObject record = FullRecord();
  for (int i = 0; i < kDeviceColumnCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(CellText(record, *DeviceColumnFromIndex(i), fixed), expected[i]);
  }
}

TEST(DeviceColumnTest, EmptyRecordShowsNoTextAnywhere) {
  const TFormatSettings fixed = FixedFormatSettings();
  const TNetObject record;
  for (int i = 0; i < kDeviceColumnCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(CellText(record, *DeviceColumnFromIndex(i), fixed), "");
  }
}

TEST(DeviceColumnTest, DerivedTextRules) {
  const TFormatSettings fixed = FixedFormatSettings();
  struct TCase {
    std::string Name;
    void (*Change)(TNetObject&);
    TDeviceColumn Column;
    std::string Text;
  };
  const TCase cases[] = {
      {"install date at the threshold", [](TNetObject& r) { r.InstallDate = TDateTime{30000.0}; },
       TDeviceColumn::InstallDate, ""},
      {"install date after the threshold",
       [](TNetObject& r) { r.InstallDate = TDateTime{30000.5}; }, TDeviceColumn::InstallDate,
       "1982-02-18 12:00:00"},
      {"cpu names its clock",
       [](TNetObject& r) {
         r.CPU = "Intel Core i5 2.40GHz";
         r.CPUFreq = 2400;
       },
       TDeviceColumn::CPU, "Intel Core i5 2.40GHz"},
      {"cpu clock is added",
       [](TNetObject& r) {
         r.CPU = "Celeron";
         r.CPUFreq = 1800;
       },
       TDeviceColumn::CPU, "Celeron 1800 MHz"},
      {"cpu without clock", [](TNetObject& r) { r.CPU = "Celeron"; }, TDeviceColumn::CPU,
       "Celeron"},
      {"lower-case hz is no clock",
       [](TNetObject& r) {
         r.CPU = "2.4 GHZ";
         r.CPUFreq = 5;
       },
       TDeviceColumn::CPU, "2.4 GHZ 5 MHz"},
      {"port probe before NetBIOS",
       [](TNetObject& r) {
         r.PSTime = 12;
         r.NBTime = 3;
       },
       TDeviceColumn::ResponseTime, "PortScan: 12 ms"},
      {"NetBIOS before ARP",
       [](TNetObject& r) {
         r.NBTime = 3;
         r.ARPTime = 0;
       },
       TDeviceColumn::ResponseTime, "NetBIOS: 3 ms"},
      {"ARP from the cache", [](TNetObject& r) { r.ARPTime = 0; }, TDeviceColumn::ResponseTime,
       "ARP: 0 ms"},
      {"ICMP first",
       [](TNetObject& r) {
         r.PingTime = 0;
         r.PSTime = 12;
       },
       TDeviceColumn::ResponseTime, "ICMP: 0 ms"},
      {"uptime under a day", [](TNetObject& r) { r.SystemUpTime = 59999; },
       TDeviceColumn::SystemUpTime, "00:00:59"},
      {"negative uptime", [](TNetObject& r) { r.SystemUpTime = -5; }, TDeviceColumn::SystemUpTime,
       ""},
      {"remote time before the epoch", [](TNetObject& r) { r.RemoteTime = TDateTime{-1.5}; },
       TDeviceColumn::RemoteTime, ""},
      {"large memory", [](TNetObject& r) { r.Memory = 4194304; }, TDeviceColumn::Memory, "4194304"},
      {"255 processors", [](TNetObject& r) { r.CPUCount = 255; }, TDeviceColumn::CPUCount, "255"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TNetObject record;
    c.Change(record);
    EXPECT_EQ(CellText(record, c.Column, fixed), c.Text);
  }
}

// Sorts records by one column and returns the chosen field of each, in order.
std::vector<std::string> SortedBy(std::vector<TNetObject> records, TDeviceColumn column,
                                  std::string TNetObject::*field) {
  std::stable_sort(records.begin(), records.end(), [column](const auto& a, const auto& b) {
    return CompareDevices(a, b, column) < 0;
  });
  std::vector<std::string> order;
  for (const TNetObject& r : records) {
    order.push_back(r.*field);
  }
  return order;
}

std::vector<TNetObject> WithAddresses(const std::vector<std::string>& addresses) {
  std::vector<TNetObject> records;
  for (const std::string& a : addresses) {
    TNetObject r;
    r.IPv4Address = a;
    r.IPv6Address = a;
    r.Name = a;
    records.push_back(r);
  }
  return records;
}

TEST(DeviceColumnTest, AddressesSortNumerically) {
  EXPECT_EQ(SortedBy(WithAddresses({"10.0.0.10", "10.0.0.9", "9.255.255.255", "", "10.0.0.1"}),
                     TDeviceColumn::IPv4Address, &TNetObject::IPv4Address),
            (std::vector<std::string>{"", "9.255.255.255", "10.0.0.1", "10.0.0.9", "10.0.0.10"}));
  // Parts that are no octet count as 0; a text with fewer than four parts is 0.0.0.0.
  struct TCase {
    std::string First, Second;
    int Order;
  };
  const TCase cases[] = {
      {"10.0.0.1", "10.0.0.1", 0},
      {"", "0.0.0.0", 0},
      {"10.0.1", "0.0.0.0", 0},
      {"10.x.1.1", "10.0.1.1", 0},
      {"10.0.0.300", "10.0.0.0", 0},
      {"1.2.3.4.5", "1.2.3.4", 0},
      {" 10.0.0.1", "10.0.0.1", 0},
      {"$0A.0.0.1", "10.0.0.1", 0},
      {"255.255.255.255", "10.0.0.1", 1},
      {"10.0.0.1,10.0.0.2", "10.0.0.0", 0},
      {"10.0.0.2", "10.0.0.1,10.0.0.2", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.First + " vs " + c.Second);
    TNetObject a;
    TNetObject b;
    a.IPv4Address = c.First;
    b.IPv4Address = c.Second;
    EXPECT_EQ(CompareDevices(a, b, TDeviceColumn::IPv4Address), c.Order);
    EXPECT_EQ(CompareDevices(b, a, TDeviceColumn::IPv4Address), -c.Order);
  }
}

TEST(DeviceColumnTest, IPv6AddressesSortByValueAndListsAsZero) {
  EXPECT_EQ(
      SortedBy(WithAddresses({"2001:db8::2", "fe80::1", "2001:db8::1", "::1, ::2", "", "::1"}),
               TDeviceColumn::IPv6Address, &TNetObject::IPv6Address),
      (std::vector<std::string>{"::1, ::2", "", "::1", "2001:db8::1", "2001:db8::2", "fe80::1"}));
}

TEST(DeviceColumnTest, TextColumnsFoldOnlyAsciiLetters) {
  EXPECT_EQ(SortedBy(WithAddresses({"beta", "Alpha", "alpha", "_x", "\xC3\x84gir", "Zulu"}),
                     TDeviceColumn::Name, &TNetObject::Name),
            (std::vector<std::string>{"Alpha", "alpha", "beta", "Zulu", "_x", "\xC3\x84gir"}));
  EXPECT_EQ(CompareTextOrdinal("abc", "ABC"), 0);
  EXPECT_LT(CompareTextOrdinal("ab", "abc"), 0);
  EXPECT_GT(CompareTextOrdinal("\xC3\xA4", "\xC3\x84"), 0);
}

TEST(DeviceColumnTest, EachColumnSortsByItsOwnField) {
  TNetObject low;
  TNetObject high;
  low.ALive = false;
  high.ALive = true;
  low.InstallDate = TDateTime{1.0};
  high.InstallDate = TDateTime{2.0};
  low.CPUCount = 1;
  high.CPUCount = 2;
  low.CPUFreq = 900;
  high.CPUFreq = 1000;
  low.Memory = 512;
  high.Memory = 4096;
  low.SystemUpTime = 999;
  high.SystemUpTime = 1000;
  low.RemoteTime = TDateTime{-1.0};
  high.RemoteTime = TDateTime{0.0};
  low.PingTime = -1;
  high.PingTime = 0;
  low.MACAddress = low.Domain = low.User = low.OS = low.MACVendor = low.Model = low.BIOS = "a";
  low.CPU = low.Desc = low.UUID = low.TCPPorts = low.Contact = low.Location = low.Vendor = "a";
  high.MACAddress = high.Domain = high.User = high.OS = high.MACVendor = high.Model = "B";
  high.BIOS = high.CPU = high.Desc = high.UUID = high.TCPPorts = high.Contact = "B";
  high.Location = high.Vendor = "B";
  low.IPv4Address = low.IPv6Address = low.Name = "";
  high.IPv4Address = "1.0.0.0";
  high.IPv6Address = "::1";
  high.Name = "B";
  for (int i = 0; i < kDeviceColumnCount; ++i) {
    SCOPED_TRACE(i);
    const TDeviceColumn column = *DeviceColumnFromIndex(i);
    EXPECT_LT(CompareDevices(low, high, column), 0);
    EXPECT_GT(CompareDevices(high, low, column), 0);
    EXPECT_EQ(CompareDevices(high, high, column), 0);
  }
}

TEST(DeviceColumnTest, ResponseTimeSortsByPingOnly) {
  TNetObject none;
  TNetObject portScan;
  portScan.PSTime = 12;
  TNetObject arp;
  arp.ARPTime = 1;
  TNetObject ping;
  ping.PingTime = 40;
  EXPECT_EQ(CompareDevices(none, portScan, TDeviceColumn::ResponseTime), 0);
  EXPECT_EQ(CompareDevices(arp, portScan, TDeviceColumn::ResponseTime), 0);
  EXPECT_LT(CompareDevices(portScan, ping, TDeviceColumn::ResponseTime), 0);
}

} // namespace
} // namespace ostrel::model
