#include "core/explorer/snmp/SnmpProcessReader.h"
#include "core/explorer/snmp/SnmpSoftwareReader.h"

#include "core/os/NetApi.h"
#include "support/FakeSnmpAgent.h"
#include "support/TimeZoneGuard.h"

#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

using ostrel::test::TFakeSnmpAgent;
constexpr std::chrono::milliseconds kWait{100};

probes::TOid Oid(const std::string& text) {
  return *probes::ParseOid(text);
}

TEST(SnmpProcessReaderTest, ProcessesWithTheirMemoryInBytes) {
  TFakeSnmpAgent agent;
  agent.Mib[Oid("1.3.6.1.2.1.25.4.2.1.2.1")] = TFakeSnmpAgent::Text("systemd");
  agent.Mib[Oid("1.3.6.1.2.1.25.4.2.1.2.812")] = TFakeSnmpAgent::Text("snmpd");
  agent.Mib[Oid("1.3.6.1.2.1.25.4.2.1.2.90000")] = TFakeSnmpAgent::Text("kworker/0:1");
  agent.Mib[Oid("1.3.6.1.2.1.25.4.2.1.4.1")] = TFakeSnmpAgent::Text("/sbin/init");
  agent.Mib[Oid("1.3.6.1.2.1.25.5.1.1.1.1")] = TFakeSnmpAgent::Integer(250);
  agent.Mib[Oid("1.3.6.1.2.1.25.5.1.1.2.1")] = TFakeSnmpAgent::Integer(11264);
  agent.Mib[Oid("1.3.6.1.2.1.25.5.1.1.2.812")] = TFakeSnmpAgent::Integer(8192);
  TSnmpProcessReader reader(agent, kWait);
  os::TProcList processes = {{}};
  ASSERT_EQ(reader.GetProcesses("192.0.2.62", processes), 0U);
  const os::TProcList expected = {{1, 0, "systemd", "", 0, 11264ULL * 1024},
                                  {812, 0, "snmpd", "", 0, 8192ULL * 1024},
                                  {90000, 0, "kworker/0:1", "", 0, 0}};
  EXPECT_EQ(processes, expected);
}

TEST(SnmpProcessReaderTest, Failures) {
  TFakeSnmpAgent agent;
  agent.Mib[Oid("1.3.6.1.2.1.25.4.2.1.2.1")] = TFakeSnmpAgent::Text("systemd");
  agent.Mib[Oid("1.3.6.1.2.1.25.4.2.1.2.2")] = TFakeSnmpAgent::Text("kthreadd");
  TSnmpProcessReader reader(agent, kWait);
  os::TProcList processes;
  agent.Answers = 0;
  EXPECT_EQ(reader.GetProcesses("192.0.2.63", processes), os::kNetTimeout);
  EXPECT_TRUE(processes.empty());
  agent.Answers = 3; // the names, then silence while reading the memory
  EXPECT_EQ(reader.GetProcesses("192.0.2.62", processes), os::kNetTimeout);
  EXPECT_EQ(processes.size(), 2U) << "what was read stays";
  EXPECT_EQ(reader.GetProcesses("", processes), 87U);
  EXPECT_EQ(reader.GetProcesses("printer.lan", processes), 87U);
}

TEST(SnmpSoftwareReaderTest, InstalledSoftwareWithDates) {
  const ostrel::test::TTimeZoneGuard zone("UTC0");
  TFakeSnmpAgent agent;
  const std::string name = "1.3.6.1.2.1.25.6.3.1.2.";
  const std::string date = "1.3.6.1.2.1.25.6.3.1.5.";
  agent.Mib[Oid(name + "1")] = TFakeSnmpAgent::Text("openssl-3.0.11-1");
  agent.Mib[Oid(name + "2")] = TFakeSnmpAgent::Text("zlib1g-1:1.2.13");
  agent.Mib[Oid(name + "3")] = TFakeSnmpAgent::Text("tzdata-2024a");
  agent.Mib[Oid(date + "1")] = TFakeSnmpAgent::Bytes({0x07, 0xE5, 3, 15, 10, 30, 0, 0});
  agent.Mib[Oid(date + "2")] = TFakeSnmpAgent::Bytes({0, 0, 1, 1, 0, 0, 0, 0});
  TSnmpSoftwareReader reader(agent, kWait);
  os::TSoftware software;
  ASSERT_EQ(reader.GetSoftware("192.0.2.62", software), 0U);
  ASSERT_EQ(software.size(), 3U);
  EXPECT_EQ(software[0].Name, "openssl-3.0.11-1");
  EXPECT_EQ(software[0].InstallDate.ToParts(), (model::TDateTimeParts{2021, 3, 15, 10, 30, 0, 0}));
  EXPECT_EQ(software[1].InstallDate.Value, 0.0) << "year 0 is unknown";
  EXPECT_EQ(software[2].InstallDate.Value, 0.0) << "no date at all";
  EXPECT_EQ(software[2].Version, "");
}

TEST(SnmpSoftwareReaderTest, DateAndTimeValues) {
  const ostrel::test::TTimeZoneGuard zone("CET-1");
  using TBytes = std::vector<std::uint8_t>;
  const struct {
    const char* What;
    TBytes Bytes;
    model::TDateTimeParts Parts; // Year 0: no date
  } cases[] = {
      {"wall clock", {0x07, 0xE8, 2, 29, 23, 59, 58, 5}, {2024, 2, 29, 23, 59, 58, 500}},
      {"UTC offset +2:00 to CET",
       {0x07, 0xE8, 6, 1, 12, 0, 0, 0, '+', 2, 0},
       {2024, 6, 1, 11, 0, 0, 0}},
      {"UTC offset -5:30 to CET",
       {0x07, 0xE8, 1, 1, 0, 0, 0, 0, '-', 5, 30},
       {2024, 1, 1, 6, 30, 0, 0}},
      {"offset of a year past the clock's range",
       {0x17, 0xE5, 3, 15, 10, 30, 0, 0, '+', 13, 0},
       {6117, 3, 15, 10, 30, 0, 0}},
      {"too short", {0x07, 0xE8, 1, 1, 0, 0, 0}, {0}},
      {"month 13", {0x07, 0xE8, 13, 1, 0, 0, 0, 0}, {0}},
      {"31 April", {0x07, 0xE8, 4, 31, 0, 0, 0, 0}, {0}},
      {"hour 24", {0x07, 0xE8, 4, 1, 24, 0, 0, 0}, {0}},
      {"deci-seconds 10", {0x07, 0xE8, 4, 1, 0, 0, 0, 10}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const auto value = SnmpDateAndTime(c.Bytes);
    if (c.Parts.Year == 0)
      EXPECT_EQ(value.Value, 0.0);
    else
      EXPECT_EQ(value.ToParts(), c.Parts);
  }
}

} // namespace
} // namespace ostrel::explorer
